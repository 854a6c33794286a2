#!/bin/bash
# Restarting the window manager, over and over, with the readout hidden and then shown: the program
# lives through it, its icon stays in the tray and the readout stays docked beside the panel.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
start_program
program=$STARTED
require "the icon is in the tray" wait_until 50 has_tray_icon

restarts() {
    local i
    for ((i = 1; i <= 30; i++)); do
        desktop_wm_restart
        running "$program" || { echo "  ended at restart $i"; return 1; }
    done
    # Two ticks, each docking again: seen on the readout when it is shown; hidden, as long as they take.
    if shown "$program"; then ticked "$program" 2; else sleep $((2 * TICK_MS / 1000)); fi
    running "$program"
}
check "30 restarts with the readout hidden" restarts
check "and its icon is in the tray" wait_until 50 has_tray_icon
check "and no error box came up" test -z "$(mapped_windows_of "$program")"

click_icon 2
xdotool mousemove 400 300 # away from the icon, whose tip would be one more window
check "a double click still shows the readout" wait_until 50 shown "$program"
check "30 restarts with the readout shown" restarts
readout=$(readout_of "$program")
check "the readout is still shown, kept above the others" test -n "$readout"
read -r _ _ width height <<<"$(geometry_of "$readout")"
panel=($(geometry_of "$(xdotool search --onlyvisible --class tint2 | head -n1)"))
check "and docked beside the panel" wait_until 50 at_position "$readout" $((800 - width)) $((panel[1] - height))
check "with no error box" test "$(mapped_windows_of "$program" | wc -l)" = 1
check "and no X error reported" bash -c "! grep -i 'x error' '$DESKTOP_DIR'/program-*.log"
"$X11_DRIVER" close "$(leader_of "$program")"
check "it still ends cleanly with exit code 0" ended_with "$program" 0
finish
