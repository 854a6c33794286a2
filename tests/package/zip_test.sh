#!/bin/bash
# The Windows zip as a user and a reviewer get it: it holds the exe with a README for Windows users
# and the licence beside it (text files Notepad opens), and SHA256SUMS beside it has its hash; the
# exe is stripped, its header asks for Windows 10 as its manifest does, says it is aware of terminal
# servers and carries the program's version; its icon holds the old 32 × 32 image first, then the
# sizes of every scaling with alpha (as icoutils read it); and it runs under Wine as the built one
# does (the driver's start, resource and tray tests, run against the unzipped copy). Run it inside
# tests/win32/wine_desktop.sh.
#   tests/package/zip_test.sh PACKAGE.zip DRIVER.exe
zip=$(realpath "$1")
driver=$(realpath "$2")
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
source "$(dirname "$0")/../lib/check.sh"

unzip -q "$zip" -d "$unpacked"
folder=$unpacked/$(basename "$zip" .zip)
check "it unpacks into a folder of its name" test -d "$folder"
check "holding the exe, the README and the licence" \
    test "$(cd "$folder" && ls | sort | tr '\n' ' ')" = "LICENSE.txt README.txt velmora3.exe "
crlf_lines() { [ -f "$1" ] && ! grep -qv $'\r$' "$1"; }
check "the licence's lines end in CR LF" crlf_lines "$folder/LICENSE.txt"
check "the README's lines end in CR LF" crlf_lines "$folder/README.txt"
# For the user who unzipped it: what it is, where it goes, how it starts and goes away.
for topic in 'notification area' '%LOCALAPPDATA%' 'Double-click velmora3.exe' 'Disable'; do
    check "the README tells of '$topic'" grep -qF "$topic" "$folder/README.txt"
done
listed() { (cd "$(dirname "$zip")" && grep -F "  $(basename "$zip")" SHA256SUMS | sha256sum --check --quiet); }
check "SHA256SUMS beside it holds its hash" listed
check "the exe is one PE image for x86-64" bash -c "file '$folder/velmora3.exe' | grep -q 'PE32+ executable (GUI) x86-64'"
headers=$(x86_64-w64-mingw32-objdump -h -p "$folder/velmora3.exe")
stripped() { ! grep -q ' \.debug_' <<<"$headers"; }
check "it is stripped" stripped
asks_for_windows_10() {
    grep -Pq '^MajorSubsystemVersion\t10$' <<<"$headers" && grep -Pq '^MinorSubsystemVersion\t0$' <<<"$headers"
}
check "its header asks for Windows 10" asks_for_windows_10
check "it is aware of terminal servers" grep -q 'TERMINAL_SERVICE_AWARE' <<<"$headers"
# velmora3-MAJOR.MINOR.PATCH-win64.zip
version=$(basename "$zip" | sed -n 's/^velmora3-\([0-9]*\)\.\([0-9]*\)\..*/\1 \2/p')
carries_the_version() {
    grep -Pq "^MajorImageVersion\t${version% *}\$" <<<"$headers" &&
        grep -Pq "^MinorImageVersion\t${version#* }\$" <<<"$headers"
}
check "its image version is the program's (${version/ /.})" carries_the_version
# The main icon's images as WIDTHxHEIGHTxBITS, in their order.
main_icon_images() {
    wrestool -x --type=group_icon --name=MAINICON -o "$unpacked/main.ico" "$folder/velmora3.exe" &&
        icotool -l "$unpacked/main.ico" |
        sed -E 's/^--icon --index=[0-9]+ --width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+) .*/\1x\2x\3/' |
            tr '\n' ' '
}
check "its icon is 32 × 32 in 24 bits, then 16 to 256 pixels with alpha" \
    test "$(main_icon_images)" = "32x32x24 16x16x32 20x20x32 24x24x32 40x40x32 48x48x32 64x64x32 256x256x32 "
check "that runs under Wine as the built one" env VELMORA3_EXE="$folder/velmora3.exe" \
    wine "$driver" --gtest_filter='Velmora3ExeTest.*:Velmora3ResourcesTest.*:TrayTest.*' --gtest_brief=1
finish
