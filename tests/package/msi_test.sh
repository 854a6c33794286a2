#!/bin/bash
# The installer as a user runs it, under Wine: it asks for no elevation; a quiet install puts the
# zip's files in %LOCALAPPDATA%\Programs\velmora3 with a Start-menu shortcut that starts the
# program and shows its icon, and an entry in Installed apps; a quiet uninstall leaves nothing of
# it behind, the program's own autostart value included. Run it inside tests/win32/wine_desktop.sh.
#   tests/package/msi_test.sh PACKAGE.msi PACKAGE.zip DRIVER.exe ICON.ico
# (ICON.ico: the icon the exe's build drew.)
msi=$(realpath "$1")
zip=$(realpath "$2")
driver=$(realpath "$3")
icon=$(realpath "$4")
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
here=$(dirname "$0")
source "$here/../lib/check.sh"

product=$(msiinfo export "$msi" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r')
windows_msi=$(winepath -w "$msi")
unix_path() { winepath -u "$(wine cmd /c echo "$1" </dev/null | tr -d '\r')"; }
profile=$(unix_path '%USERPROFILE%')
folder=$(unix_path '%LOCALAPPDATA%')/Programs/velmora3
shortcut=$(unix_path '%APPDATA%')"/Microsoft/Windows/Start Menu/Programs/Velmora Mini 3.lnk"
registry() { wine reg query "$@" </dev/null >/dev/null 2>&1; }
run_value() { registry 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v mVk_vlmr3; }
uninstall_key() {
    registry "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" ||
        registry "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
}
none() { ! "$@"; }
driver_tests() { VELMORA3_PRODUCT_CODE=$product wine "$driver" --gtest_filter="$1" --gtest_brief=1; }
# The user's files, but for the temporary ones.
profile_files() { (cd "$profile" && find . -path ./AppData/Local/Temp -prune -o -print | LC_ALL=C sort); }

summary=$(msiinfo suminfo "$msi")
asks_for_no_elevation() {
    # Word count bit 8: elevated privileges are not required; and no ALLUSERS: installs for the user.
    (($(sed -n 's/^Source: \([0-9]*\).*/\1/p' <<<"$summary") & 8)) &&
        ! msiinfo export "$msi" Property | grep -q '^ALLUSERS'
}
check "it installs for the user and asks for no elevation" asks_for_no_elevation
listed() { (cd "$(dirname "$msi")" && grep -F "  $(basename "$msi")" SHA256SUMS | sha256sum --check --quiet); }
check "SHA256SUMS beside it holds its hash" listed

# A run cut short may have left it installed, or an empty Programs folder that its uninstall would
# take away.
wine msiexec /x "$windows_msi" /qn </dev/null >/dev/null 2>&1
rmdir "$(dirname "$folder")" 2>/dev/null
before=$(profile_files)
require "msiexec /i installs it quietly" wine msiexec /i "$windows_msi" /qn </dev/null

unzip -q "$zip" -d "$unpacked"
zipped=$unpacked/$(basename "$zip" .zip)
check "it installs the zip's files" test "$(ls "$folder" | tr '\n' ' ')" = "$(ls "$zipped" | tr '\n' ' ')"
for file in "$zipped"/*; do
    check "$(basename "$file") is the zip's, byte for byte" cmp -s "$file" "$folder/$(basename "$file")"
done
check "it writes the program's autostart value" run_value
check "the Start menu holds the shortcut" test -f "$shortcut"
check "the shortcut starts the installed program with its icon, and Installed apps lists it" \
    driver_tests 'InstalledTest.*'
# The product's icon, which the shortcut and the entry show, as Windows Installer keeps it.
check "that icon is the program's" \
    cmp -s "$(unix_path '%APPDATA%')/Microsoft/Installer/$product/velmora3.ico" "$icon"

require "msiexec /x uninstalls it quietly" wine msiexec /x "$windows_msi" /qn </dev/null
check "the program's folder is gone" test ! -e "$folder"
check "the shortcut is gone" test ! -e "$shortcut"
check "the autostart value is gone" none run_value
check "the uninstall entry is gone" none uninstall_key
check "Installed apps no longer lists it" driver_tests 'UninstalledTest.*'
after=$(profile_files)
check "no file of it is left in the user's profile" test "$before" = "$after"
[ "$before" = "$after" ] || diff <(echo "$before") <(echo "$after") | sed 's/^/#   /'
finish
