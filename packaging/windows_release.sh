#!/bin/bash
# Makes the Windows release files in OUTPUT from the installed FOLDER under RELEASE (which holds
# velmora3.wxs and velmora3.ico beside it): FOLDER.zip, the installer MSI and SHA256SUMS of both.
# Each is the same bytes from any build of the same sources: every time they hold is the release
# date's midnight (UTC; SOURCE_DATE_EPOCH), and no owner, folder entry or random id goes in.
#   packaging/windows_release.sh RELEASE FOLDER MSI RELEASE_DATE OUTPUT
set -euo pipefail
release=$1 folder=$2 msi=$3 output=$5
export TZ=UTC
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(date -d "$4" +%s)

cd "$release"
# The zip's entries and the installer's cabinet take the files' own times.
find "$folder" velmora3.ico velmora3.wxs -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p "$output"
rm -f "$output/$folder.zip" "$output/$msi" "$output/SHA256SUMS"

# -X: no owner or extra times; -D: no folder entries (unzipping makes the folder).
find "$folder" -type f | LC_ALL=C sort | zip -q -X -D "$output/$folder.zip" -@

# wixl stamps its summary with the time it runs and a random package code: the time is held at the
# release date, and the code made from what the package holds (a version 8 UUID, RFC 9562).
faketime -f "$(date -d "@$SOURCE_DATE_EPOCH" '+%F %T')" wixl --arch x64 --output "$output/$msi" velmora3.wxs
# Its shortcuts are all advertised ones (their target a feature): this one starts the exe itself.
msibuild "$output/$msi" -q "UPDATE \`Shortcut\` SET \`Target\` = '[#velmora3.exe]'"
hash=$(cat "$output/$folder.zip" velmora3.wxs velmora3.ico | sha256sum)
package_code=$(printf '{%s-%s-8%s-%x%s-%s}' "${hash:0:8}" "${hash:8:4}" "${hash:13:3}" \
    $((0x${hash:16:1} & 3 | 8)) "${hash:17:3}" "${hash:20:12}" | tr a-f A-F)
summary() { msiinfo suminfo "$output/$msi" | sed -n "s/^$1: //p"; }
msibuild "$output/$msi" -s "$(summary Subject)" "$(summary Author)" "$(summary Template)" "$package_code"

cd "$output"
sha256sum "$folder.zip" "$msi" >SHA256SUMS
