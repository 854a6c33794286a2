#!/bin/bash
# The tray icon: embedded at start, double clicks show and hide the readout, a minimise request
# hides it, a restarted tray host gets the icon back, and closing takes it away.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
start_program
program=$STARTED

check "the icon is embedded in the panel's tray" wait_until 50 has_tray_icon
panel=($(geometry_of "$(xdotool search --onlyvisible --class tint2 | head -n1)"))
icon=($(geometry_of "$(tray_icon)"))
check "inside the panel" test "${icon[1]}" -ge "${panel[1]}" -a $((icon[1] + icon[3])) -le $((panel[1] + panel[3]))
check "the readout is hidden at start" hidden "$program"

click_icon 2
check "a double click shows the readout" wait_until 50 shown "$program"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "at its place beside the panel" at_position "$readout" $((800 - width)) $((panel[1] - height))
check "with no taskbar entry" eval '! on_taskbar $readout'
check "and without taking the focus" bash -c "! xprop -root _NET_ACTIVE_WINDOW | grep -qi $(printf '0x%x' "$readout")"

click_icon 1
# Away, so that no tip comes over the readout. The click is the program's to act on at once: a tick
# after it (a new second drawn), it has.
xdotool mousemove 400 300
check "a single click changes nothing" ticked "$program"
# The tip, shown on hover: the name and, under it, when the system started.
tip_name() {
    local window
    for window in $(mapped_windows_of "$program"); do
        xprop -id "$window" WM_NAME 2>/dev/null | grep -F 'Velmora Mini 3\012' && return
    done
    return 1
}
icon=($(geometry_of "$(tray_icon)"))
# Away from the icon until no tip is up, then onto it.
xdotool mousemove 400 300
wait_until 50 eval '! tip_name >/dev/null'
xdotool mousemove $((icon[0] + icon[2] / 2)) $((icon[1] + icon[3] / 2))
if wait_until 30 tip_name >/dev/null && says_up_since "$(tip_name)"; then
    pass "hovering over the icon shows its tip: the name, and under it when the system started"
else
    fail "hovering over the icon shows its tip: the name, and under it when the system started"
    echo "  tip: $(tip_name); expected one of: $(up_since | tr '\n' ' ')"
fi
xdotool mousemove 400 300
click_icon 2
check "a second double click hides it" wait_until 50 hidden "$program"

click_icon 2
require "the readout is shown" wait_until 50 shown "$program"
xdotool windowminimize "$(readout_of "$program")"
check "a minimise request hides it" wait_until 50 hidden "$program"
check "rather than leaving it iconified" bash -c "! xprop -id $readout WM_STATE 2>/dev/null | grep -q Iconic"
click_icon 2
check "and the next double click shows it again" wait_until 50 shown "$program"

desktop_panel_stop
check "the icon goes with the tray host" wait_until 50 eval '! has_tray_icon'
desktop_panel
check "and comes back when a tray host starts again" wait_until 50 has_tray_icon

# Panels on two edges: the one that holds the tray, here the top one. There is a panel all along.
require "the readout is shown" shown "$program"
bottom=$(desktop_panel_config bottom 30)
sed -i 's/^panel_items = .*/panel_items = LTC/' "$bottom"
stock=$DESKTOP_PANEL_PID
desktop_panel "$bottom"
kill "$stock" && wait "$stock"
desktop_panel "$(desktop_panel_config top 36)"
check "with panels at the top and the bottom it docks by the one with its icon" \
    wait_until 50 at_position "$readout" $((800 - width)) 36

# The tray on a right-hand panel, and a panel at the bottom too: beside both, not over either.
top=$DESKTOP_PANEL_PID
desktop_panel "$bottom"
kill "$top" && wait "$top"
desktop_panel "$(desktop_panel_config right 40)"
check "with the tray on the right and a panel at the bottom it docks beside both" \
    wait_until 50 at_position "$readout" $((800 - 40 - width)) $((600 - 30 - height))

"$X11_DRIVER" close "$(leader_of "$program")"
check "closing ends the program with exit code 0" ended_with "$program" 0
check "and takes the icon away" wait_until 50 eval '! has_tray_icon'
finish
