#!/bin/bash
# Builds the Linux program and starts it: on your X desktop when there is one; otherwise on a
# throwaway Xvfb desktop (openbox and a tint2 panel), where it leaves a screenshot and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${DISPLAY:-}" ]; then
    scripts/deps.sh linux
else
    scripts/deps.sh linux desktop
fi
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora3
program=$PWD/build/linux/src/x11/velmora3

if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
fi

source tests/lib/desktop.sh
program_pid=
stop() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    desktop_stop
}
trap stop EXIT
desktop_start 800x600
desktop_panel
"$program" &
program_pid=$!
sleep 2
screenshot=$PWD/build/screenshot.png
desktop_screenshot "$screenshot"
echo "$screenshot"
