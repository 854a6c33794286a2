#!/bin/bash
# What docking costs on Linux: the start-up slide (549 steps on an 800 × 600 screen with a 30-pixel
# panel at the bottom), the same slide on the shown window, and a tick that re-docks in place.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh linux desktop
cmake --preset linux >/dev/null
cmake --build --preset linux --target slide_bench x11_driver >/dev/null

export X11_DRIVER=$PWD/build/linux/tests/x11/x11_driver
source tests/lib/desktop.sh
trap desktop_stop EXIT
desktop_start 800x600
desktop_panel
echo "On Xvfb + openbox + tint2, $(nproc) cores, $(date +%F)"
echo
build/linux/bench/slide_bench
