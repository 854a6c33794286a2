#!/bin/bash
# The installer as a user runs it, under Wine: it asks for no elevation and knows each of its
# per-user components by a value under HKCU; a quiet install puts the zip's files in
# %LOCALAPPDATA%\Programs\velmora3 with a Start-menu shortcut that starts the program and shows its
# icon, and an entry in Installed apps; beside it an older version of the installer refuses, saying
# so, and changes nothing; it replaces an older version, and refuses Windows older than 10 1607;
# a running program, asked to end as the Restart Manager asks, ends and its files go with the rest;
# a quiet uninstall leaves nothing of it behind, the program's own autostart value included. Run it
# inside tests/win32/wine_desktop.sh.
#   tests/package/msi_test.sh PACKAGE.msi PACKAGE.zip DRIVER.exe ICON.ico INSTALLER.wxs
# (ICON.ico: the icon the exe's build drew; INSTALLER.wxs: the installer's source as the release
# built it, beside the files it names.)
msi=$(realpath "$1")
zip=$(realpath "$2")
driver=$(realpath "$3")
icon=$(realpath "$4")
wxs=$(realpath "$5")
scratch=$(mktemp -d)
here=$(dirname "$0")
source "$here/../lib/check.sh"

property() { msiinfo export "$1" Property | sed -n "s/^$2\t//p" | tr -d '\r'; }
product=$(property "$msi" ProductCode)
version=$(property "$msi" ProductVersion)
name=$(property "$msi" ProductName)
maker=$(property "$msi" Manufacturer)
unix_path() { winepath -u "$(wine cmd /c echo "$1" </dev/null | tr -d '\r')"; }
profile=$(unix_path '%USERPROFILE%')
folder=$(unix_path '%LOCALAPPDATA%')/Programs/velmora3
shortcut=$(unix_path '%APPDATA%')"/Microsoft/Windows/Start Menu/Programs/$name.lnk"
registry() { wine reg query "$@" </dev/null >/dev/null 2>&1; }
run_value() { registry 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v mVk_vlmr3; }
makers_key() { registry "HKCU\\Software\\$maker"; }
# uninstall_key [PRODUCT]: the product's entry in Installed apps.
uninstall_key() {
    registry "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${1:-$product}" ||
        registry "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${1:-$product}"
}
none() { ! "$@"; }
# driver_tests FILTER [PRODUCT]: the driver's tests of that product.
driver_tests() { VELMORA3_PRODUCT_CODE=${2:-$product} wine "$driver" --gtest_filter="$1" --gtest_brief=1; }
# refused MSI REASON: the installer, started with its basic window, says REASON and fails.
refused() {
    VELMORA3_REFUSED_MSI=$(winepath -w "$1") VELMORA3_REFUSAL=$2 \
        wine "$driver" --gtest_filter='RefusedInstallTest.*' --gtest_brief=1
}
# The user's files, but for the temporary ones.
profile_files() { (cd "$profile" && find . -path ./AppData/Local/Temp -prune -o -print | LC_ALL=C sort); }
installs() { wine msiexec /i "$(winepath -w "$1")" /qn </dev/null; }
uninstalls() { wine msiexec /x "$(winepath -w "$1")" /qn </dev/null; }

# The installer is for Windows 10, version 1607 or later; a Wine prefix says Windows 7 unless told
# otherwise. The prefix serves later sessions too: it says again what it said.
windows=$(wine winecfg -v </dev/null | tr -d '\r')
trap 'wine winecfg -v "$windows" </dev/null; rm -rf "$scratch"' EXIT
wine winecfg -v win10 </dev/null

summary=$(msiinfo suminfo "$msi")
asks_for_no_elevation() {
    # Word count bit 8: elevated privileges are not required; and no ALLUSERS: installs for the user.
    (($(sed -n 's/^Source: \([0-9]*\).*/\1/p' <<<"$summary") & 8)) &&
        ! msiinfo export "$msi" Property | grep -q '^ALLUSERS'
}
check "it installs for the user and asks for no elevation" asks_for_no_elevation
listed() { (cd "$(dirname "$msi")" && grep -F "  $(basename "$msi")" SHA256SUMS | sha256sum --check --quiet); }
check "SHA256SUMS beside it holds its hash" listed
# A component's key path tells Windows Installer whether the component is there: in the user's
# profile, a registry value of the user's (bit 4 of its attributes), never a file or a folder there.
known_by_user_values() {
    local hkcu_values
    hkcu_values=$(msiinfo export "$msi" Registry | tr -d '\r' | awk -F'\t' 'NR > 3 && $2 == 1 { print $1 }')
    msiinfo export "$msi" Component | tr -d '\r' | awk -F'\t' -v values="$hkcu_values" '
        BEGIN { split(values, list, "\n"); for (i in list) hkcu[list[i]] = 1 }
        NR > 3 { components++; if (int($4 / 4) % 2 != 1 || !($6 in hkcu)) { print "#   " $1 " is known by " $6; bad++ } }
        END { exit components == 0 || bad > 0 }'
}
check "each of its components is known by a value under HKCU" known_by_user_values

# The same installer at an older version, with the product code its release would have had (made
# from the upgrade code and the version, as packaging/CMakeLists.txt makes it).
older_version=2.9.0
older_product=$(/usr/bin/python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
    "$(property "$msi" UpgradeCode)" "product $older_version")
older=$scratch/velmora3-$older_version-x64.msi
sed -e "s/Version=\"$version\"/Version=\"$older_version\"/" \
    -e "s/<Product Id=\"[^\"]*\"/<Product Id=\"$older_product\"/" "$wxs" >"$scratch/older.wxs"
require "the installer builds at version $older_version" \
    bash -c "cd '$(dirname "$wxs")' && wixl --arch x64 --output '$older' '$scratch/older.wxs'"
older_product={$older_product}
lists_this_version_alone() { uninstall_key && ! uninstall_key "$older_product"; }

# A run cut short may have left it installed, the file of a program that ran through its uninstall,
# or an empty Programs folder that its uninstall would take away.
for package in "$msi" "$older"; do uninstalls "$package" >/dev/null 2>&1; done
rm -rf "$folder"
rmdir "$(dirname "$folder")" 2>/dev/null
before=$(profile_files)
require "msiexec /i installs it quietly" installs "$msi"

unzip -q "$zip" -d "$scratch"
zipped=$scratch/$(basename "$zip" .zip)
holds_the_zips_files() {
    [ "$(ls "$folder" | tr '\n' ' ')" = "$(ls "$zipped" | tr '\n' ' ')" ] || return 1
    local file
    for file in "$zipped"/*; do cmp -s "$file" "$folder/$(basename "$file")" || return 1; done
}
check "it installs the zip's files, byte for byte" holds_the_zips_files
check "its autostart value is byte for byte the one the installed program writes" \
    driver_tests 'InstalledTest.AutostartValueIsTheOneTheInstalledProgramWrites'
check "the Start menu holds the shortcut" test -f "$shortcut"
check "the shortcut starts the installed program with its icon, and Installed apps lists it" \
    driver_tests 'InstalledTest.StartMenuShortcut*:InstalledTest.InstalledApps*'
# The product's icon, which the shortcut and the entry show, as Windows Installer keeps it.
check "that icon is the program's" \
    cmp -s "$(unix_path '%APPDATA%')/Microsoft/Installer/$product/velmora3.ico" "$icon"

check "beside it, the installer of version $older_version says a newer version is installed and fails" \
    refused "$older" "A newer version of $name is already installed. This installer, of version $older_version, leaves it as it is."
check "and changes nothing: Installed apps lists this version alone" lists_this_version_alone
check "its files are as they were" holds_the_zips_files

# Wine has no Restart Manager, which asks a running program to end before an installer replaces or
# removes its files (Wine's uninstall leaves the file of a program that runs, and says it succeeded):
# the driver asks it, as the Restart Manager would.
check "the running program ends when the Restart Manager asks it to" \
    driver_tests 'InstalledTest.RunningProgramEndsWhenTheRestartManagerAsks'
require "msiexec /x uninstalls it quietly" uninstalls "$msi"
check "the program's folder is gone" test ! -e "$folder"
check "the shortcut is gone" test ! -e "$shortcut"
check "the autostart value is gone" none run_value
check "the installer's own values are gone" none makers_key
check "the uninstall entry is gone" none uninstall_key
check "Installed apps no longer lists it" driver_tests 'UninstalledTest.*'

# An upgrade of the older version while its program runs: asked to end as the Restart Manager asks
# (by the driver again), the program ends, and this version takes the older one's place.
require "the installer of version $older_version installs" installs "$older"
check "that version's running program ends when the Restart Manager asks it to" \
    driver_tests 'InstalledTest.RunningProgramEndsWhenTheRestartManagerAsks' "$older_product"
require "this version installs over it" installs "$msi"
check "Installed apps lists this version alone" lists_this_version_alone
check "its files are there" holds_the_zips_files
require "and uninstalls" uninstalls "$msi"

# The Windows build the installer reads, as Windows 10 1511 and 1607 give it; then Wine's own again.
windows_build() {
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v CurrentBuildNumber /d "$1" /f \
        </dev/null >/dev/null
}
windows_build 10586
check "on Windows 10 1511 it says what it needs and fails" \
    refused "$msi" "$name needs Windows 10, version 1607 or later."
check "and installs nothing" none uninstall_key
windows_build 14393
check "on Windows 10 1607 it installs" installs "$msi"
check "and uninstalls" uninstalls "$msi"
wine winecfg -v win10 </dev/null

no_value_left() { ! run_value && ! makers_key && ! uninstall_key && ! uninstall_key "$older_product"; }
check "no autostart value, installer's value or uninstall entry of either version is left" no_value_left
after=$(profile_files)
check "no file of it is left in the user's profile" test "$before" = "$after"
[ "$before" = "$after" ] || diff <(echo "$before") <(echo "$after") | sed 's/^/#   /'
finish
