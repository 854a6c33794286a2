#!/bin/bash
# The Windows zip as a user gets it: it holds the exe with the README and the licence beside it,
# and that exe runs under Wine as the built one does (the driver's start, resource and tray tests,
# run against the unzipped copy). Run it inside tests/win32/wine_desktop.sh.
#   tests/package/zip_test.sh PACKAGE.zip DRIVER.exe
zip=$(realpath "$1")
driver=$(realpath "$2")
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
passes=0
failures=0
check() {
    local description=$1
    shift
    if "$@"; then
        echo "ok - $description"
        passes=$((passes + 1))
    else
        echo "not ok - $description"
        failures=$((failures + 1))
    fi
}

unzip -q "$zip" -d "$unpacked"
folder=$unpacked/$(basename "$zip" .zip)
check "it unpacks into a folder of its name" test -d "$folder"
check "holding the exe, the README and the licence" \
    test "$(cd "$folder" && ls | sort | tr '\n' ' ')" = "LICENSE README.md velmora3.exe "
check "the exe is one PE image for x86-64" bash -c "file '$folder/velmora3.exe' | grep -q 'PE32+ executable (GUI) x86-64'"
check "that runs under Wine as the built one" env VELMORA3_EXE="$folder/velmora3.exe" \
    wine "$driver" --gtest_filter='Velmora3ExeTest.*:Velmora3ResourcesTest.*:TrayTest.*' --gtest_brief=1
echo "$passes passed, $failures failed"
((failures == 0))
