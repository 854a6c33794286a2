#!/bin/bash
# What a tray manager that resizes the icon without pause costs velmora3: its share of a core while
# the driver's fake tray gives the embedded icon a new random size a thousand times a second, and
# how long a second start then takes to hand over to it and end. Beside a tint2 panel with no tray
# of its own; each figure is the median of the rounds, with their range. Prints Markdown.
#   bench/resize_flood.sh [SECONDS [ROUNDS]]   the window of each measurement (5) and the rounds (3)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
rounds=${2:-3}
scripts/deps.sh linux desktop bench
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora3 x11_driver >/dev/null
velmora3=$PWD/build/linux/src/x11/velmora3
export X11_DRIVER=$PWD/build/linux/tests/x11/x11_driver

source tests/lib/desktop.sh
source bench/lib.sh
stop_on_exit

icon_shown() { [ -n "$(xdotool search --onlyvisible --name '^Velmora Mini 3$' 2>/dev/null)" ]; }
# waited CONDITION WHAT: waits up to 5 s for the condition; the benchmark ends, saying so, without it.
waited() { desktop_wait_for "$1" 50 || { echo "$2" >&2; exit 1; }; }

desktop_start 800x600
no_tray_panel=$(desktop_panel_config bottom 30)
sed -i 's/^panel_items = .*/panel_items = LTC/' "$no_tray_panel"
desktop_panel "$no_tray_panel"

shares=() handovers=()
for ((round = 0; round < rounds; round++)); do
    "$X11_DRIVER" fake-tray resize >/dev/null &
    pids+=($!)
    waited '"$X11_DRIVER" tray' "the fake tray did not take the tray selection"
    "$velmora3" >/dev/null 2>&1 &
    pids+=($!)
    waited icon_shown "the fake tray did not embed the icon"
    before=$(cpu_ns "${pids[1]}")
    sleep "$seconds"
    used=$(($(cpu_ns "${pids[1]}") - before))
    shares+=("$(printf '%.1f' "$(bc -l <<<"$used / ($seconds * 10000000)")")")
    started=$(now_ns)
    "$velmora3" >/dev/null 2>&1
    handovers+=("$((($(now_ns) - started) / 1000000))")
    finish
    waited '! "$X11_DRIVER" tray' "the fake tray did not end"
done

echo "| velmora3, its icon resized a thousand times a second | share of a core (%) | second start's hand-over (ms) |"
echo "|---|---|---|"
echo "| $seconds s × $rounds | $(median_range "${shares[@]}") | $(median_range "${handovers[@]}") |"
