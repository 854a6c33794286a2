#!/bin/bash
# The readout finds the panel on any edge and slides to the corner beside it; with no panel it
# says so once and shows itself where it was designed to be, until a panel appears.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
start_program
program=$STARTED

check "with no panel an error box comes up" wait_until 50 eval '[ -n "$(mapped_windows_of $program)" ]'
sleep 2.5 # ticks go on meanwhile, each failing again
box=$(mapped_windows_of "$program")
check "it is one box, not one a tick" test "$(echo "$box" | wc -l)" = 1
check "the box is captioned with the application title" bash -c "xprop -id $box WM_NAME | grep -q '\"Vemora Mini 3\"'"
check "it is the program's modal dialog, with no taskbar entry of its own" bash -c "
    xprop -id $box _NET_WM_WINDOW_TYPE | grep -q DIALOG && xprop -id $box _NET_WM_STATE | grep -q MODAL &&
    xprop -id $box WM_TRANSIENT_FOR | grep -qi '$(leader_of "$program")'" && ! on_taskbar "$box"
press_ok "$box"

check "once it is closed the readout is shown" wait_until 50 readout_of "$program"
readout=$(readout_of "$program")
check "at its design position, 188, 114" at_position "$readout" 188 114
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "the program got a taskbar button" on_taskbar "$readout"

# edge thickness strut-policy expected-x expected-y
cases=(
    "bottom 30 follow_size $((800 - width)) $((600 - 30 - height))"
    "top 40 follow_size $((800 - width)) 40"
    "left 60 follow_size 60 $((600 - height))"
    "right 50 follow_size $((800 - 50 - width)) $((600 - height))"
    "bottom 26 none $((800 - width)) $((600 - 26 - height))"
)
for case in "${cases[@]}"; do
    read -r edge thickness struts x y <<<"$case"
    desktop_panel "$(desktop_panel_config "$edge" "$thickness" "$struts")"
    check "panel at the $edge ($thickness px, struts $struts): the readout slides to $x, $y" \
        wait_until 50 at_position "$readout" "$x" "$y"
    if [ "$case" = "${cases[0]}" ]; then
        check "the failure that has now cleared brought no further box" test "$(mapped_windows_of "$program" | wc -l)" = 1
    fi
    # (A tick that falls between two panels fails anew and may report it: that is a new failure.)
    desktop_panel_stop
done

# Panels on two edges, neither holding the tray: the one at the bottom.
top=$(desktop_panel_config top 40)
bottom=$(desktop_panel_config bottom 30)
sed -i 's/^panel_items = .*/panel_items = LTC/' "$top" "$bottom"
desktop_panel "$top"
desktop_panel "$bottom"
check "with panels at the top and the bottom it docks at the bottom" \
    wait_until 50 at_position "$readout" $((800 - width)) $((600 - 30 - height))
finish
