#!/bin/bash
# Builds the Linux program and starts it: on your X desktop when there is one; otherwise on a
# throwaway Xvfb desktop (openbox and a tint2 panel), where it leaves a screenshot and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${DISPLAY:-}" ]; then
    scripts/deps.sh linux
else
    scripts/deps.sh linux run
fi
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset linux >/dev/null
program=$PWD/build/linux/src/x11/velmora3

if [ -n "${DISPLAY:-}" ]; then
    cmake --build --preset linux --target velmora3
    exec "$program"
fi
# The throwaway desktop's panel is waited for with the tests' desktop driver.
cmake --build --preset linux --target velmora3 x11_driver
export X11_DRIVER=$PWD/build/linux/tests/x11/x11_driver

source tests/lib/desktop.sh
program_pid=
stop() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    desktop_stop
}
trap stop EXIT
desktop_start 800x600
desktop_panel
"$program" &
program_pid=$!

# The readout shows when its tray icon is double-clicked, as a user would.
icon=
for _ in $(seq 50); do
    icon=$(xdotool search --onlyvisible --name '^Velmora Mini 3$' 2>/dev/null | head -n1 || true)
    [ -n "$icon" ] && break
    sleep 0.1
done
if [ -n "$icon" ]; then
    read -r x y width height < <(xwininfo -id "$icon" | awk '/Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 } /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }')
    xdotool mousemove $((x + width / 2)) $((y + height / 2)) click --repeat 2 --delay 80 1 mousemove 400 300
fi
sleep 1.5
screenshot=$PWD/build/screenshot.png
desktop_screenshot "$screenshot"
echo "$screenshot"
