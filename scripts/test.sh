#!/bin/bash
# Builds everything and runs every test: the rules and the program (also under ASan and UBSan),
# the autostart entry's rewrite fuzzed for a minute, the Linux program on its own Xvfb desktops,
# the Debian package installed and removed, and the Windows exe (built and zipped) under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh linux desktop fuzz windows package
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

echo "== format"
git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror

echo "== linux"
cmake --workflow --preset linux
echo "== sanitize"
cmake --workflow --preset sanitize
echo "== fuzz"
cmake --workflow --preset fuzz
echo "== Debian package"
(cd build/linux && cpack -G DEB)
X11_DRIVER=build/linux/tests/x11/x11_driver tests/package/deb_test.sh build/linux/packages/velmora3_*_amd64.deb

echo "== windows"
cmake --preset windows
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)
# One Wine session for the Windows tests and the zip's.
tests/win32/wine_desktop.sh bash -c 'ctest --preset windows &&
    tests/package/zip_test.sh build/windows/packages/velmora3-*-win64.zip build/windows/tests/win32/velmora3_exe_tests.exe'
