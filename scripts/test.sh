#!/bin/bash
# Builds everything and runs every test: the rules and the program (also under ASan and UBSan),
# the autostart entry's rewrite fuzzed for a minute, the Linux program on its own Xvfb desktops,
# the Debian package built as Debian builds it (hardened, the same bytes from two folders),
# installed and removed, and the Windows release files (the same bytes from two folders: the zip,
# the installer and their SHA256SUMS) under Wine: the exe from the zip, the installer installed
# and removed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh linux desktop fuzz windows package
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export X11_DRIVER=$PWD/build/ci-linux/tests/x11/x11_driver VELMORA_WINEPREFIX=$PWD/build/ci-windows/wine-prefix

# logged LOG COMMAND...: runs the command with its output in LOG, shown in part when it fails.
logged() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { tail -n 100 "$log"; echo "failed; the whole output is in $log" >&2; return 1; }
}

echo "== format"
git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
tests/scripts/include_cycles_test.sh
tests/scripts/deps_test.sh
scripts/include_cycles.py

echo "== linux"
cmake --workflow --preset ci-linux
echo "== sanitize"
cmake --workflow --preset sanitize
echo "== fuzz"
cmake --workflow --preset fuzz

echo "== Debian package"
# From clean copies of the tree in two folders (dpkg-buildpackage leaves the packages beside the
# tree): the first runs the tests that need no desktop, the second, without them, has to give the
# same bytes.
first=build/deb/first/velmora3 second=build/deb/second/elsewhere/velmora3-twin
rm -rf build/deb
for tree in "$first" "$second"; do
    mkdir -p "$tree"
    git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -cf - |
        tar -xf - -C "$tree"
done
(cd "$first" && logged ../build.log dpkg-buildpackage -us -uc -b)
grep -E '^[0-9]+% tests passed' "$first/../build.log"
(cd "$second" && logged ../build.log env DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b)
tests/package/same_bytes_test.sh \
    "$first"/../velmora3_*_amd64.deb "$second"/../velmora3_*_amd64.deb \
    "$first"/../velmora3-dbgsym_*_amd64.deb "$second"/../velmora3-dbgsym_*_amd64.deb
tests/package/deb_test.sh "$first"/../velmora3_*_amd64.deb

echo "== windows"
cmake --preset ci-windows
cmake --build --preset ci-windows
cmake --build --preset ci-windows --target release
# The release files once more, from the second copy of the tree.
(cd "$second" && logged ../windows.log bash -c 'cmake --preset ci-windows && cmake --build --preset ci-windows --target release')
packages=build/ci-windows/packages
tests/package/same_bytes_test.sh build/ci-windows/src/win32/velmora3.exe "$second/build/ci-windows/src/win32/velmora3.exe" \
    $packages/velmora3-*-win64.zip "$second"/$packages/velmora3-*-win64.zip \
    $packages/velmora3-*-x64.msi "$second"/$packages/velmora3-*-x64.msi \
    $packages/SHA256SUMS "$second"/$packages/SHA256SUMS
# One Wine session for the Windows tests and the release files'.
tests/win32/wine_desktop.sh bash -c 'ctest --preset ci-windows -E "^(ShellDesktopTest|MonitorsTest)[.]" &&
    tests/package/zip_test.sh build/ci-windows/packages/velmora3-*-win64.zip build/ci-windows/tests/win32/velmora3_exe_tests.exe &&
    tests/package/msi_test.sh build/ci-windows/packages/velmora3-*-x64.msi build/ci-windows/packages/velmora3-*-win64.zip \
        build/ci-windows/tests/win32/velmora3_exe_tests.exe build/ci-windows/src/win32/velmora3.ico \
        build/ci-windows/packaging/release/velmora3.wxs'
# A Wine desktop with a taskbar leaves its work area to every desktop of its session: its tests
# get a session of their own.
tests/win32/wine_desktop.sh ctest --preset ci-windows -R '^ShellDesktopTest[.]'
# Wine reads the monitors once, as its session starts: the tests on three monitors (one left of the
# primary and one right of it with the panel on its right edge, both reaching above it) get a
# session laid out so.
VELMORA_WINE_MONITORS='*A:1024x768+1280+256 B:1280x1024+0+0 C:1280x1024+2304+0' VELMORA_WINE_PANEL_MONITOR=3 \
    tests/win32/wine_desktop.sh ctest --preset ci-windows -R '^MonitorsTest[.]'
