#!/bin/bash
# The readout finds the panel on any edge and slides to the corner beside it, and back there when
# someone else moves it. A session that still has no panel ten seconds after the start (a panel
# may start after the program, as at login) says so once and shows the readout where it was
# designed to be; the box goes by itself once a panel appears.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
start_program
program=$STARTED

error_box() { xdotool search --all --onlyvisible --pid "$program" --name '^Vemora Mini 3$' 2>/dev/null; }
require "without a panel or a tray, a window shows in the end" \
    wait_until $(((TASKBAR_GRACE_S + 20) * 10)) eval '[ -n "$(mapped_windows_of "$program")" ]'
grace=$((TASKBAR_GRACE_S < TRAY_GRACE_S ? TASKBAR_GRACE_S : TRAY_GRACE_S))
check "nothing showed in the first $grace s ($(age_of "$program") s)" came_after "$program" "$grace"
check "without a panel: an error box comes up" wait_until 50 eval '[ -n "$(error_box)" ]'
# Ticks go on meanwhile, each failing again.
require "the readout shows itself too" wait_until 50 shown "$program"
check "two ticks go by" ticked "$program" 2
box=$(error_box)
check "it is one box, not one a tick" test "$(echo "$box" | wc -l)" = 1
check "the box is captioned with the application title" bash -c "xprop -id $box WM_NAME | grep -q '\"Vemora Mini 3\"'"
check "it is the program's modal dialog" bash -c "
    xprop -id $box _NET_WM_WINDOW_TYPE | grep -q DIALOG && xprop -id $box _NET_WM_STATE | grep -q MODAL &&
    xprop -id $box WM_TRANSIENT_FOR | grep -qi '$(leader_of "$program")'"
check "with no taskbar entry of its own" eval '! on_taskbar $box'

check "the readout shows itself too, with no tray to hide in" wait_until 50 readout_of "$program"
readout=$(readout_of "$program")
shot=${SCREENSHOTS:-$DESKTOP_DIR}/no-panel.png
check "a screenshot shows the box saying so" \
    screenshot_shows 30 "$shot" reads_window "$box" "No panel was found on the display $DISPLAY."
check "and the readout with the system's uptime" reads_uptime "$readout" "$shot"
check "at its design position, 188, 114" at_position "$readout" 188 114
check "and without a taskbar button" eval '! on_taskbar $readout'
check "named with its own caption, leaving the application's title to the box" \
    bash -c "xprop -id $readout WM_NAME | grep -q '\"FormMain\"'"
read -r _ _ width height <<<"$(geometry_of "$readout")"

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
        check "the box has gone by itself, with the panel found" wait_until 30 eval '[ -z "$(error_box)" ]'
        xdotool windowmove "$readout" 300 200
        check "moved by someone else, it docks again within a tick" \
            wait_until 30 at_position "$readout" "$x" "$y"
    fi
    desktop_panel_stop
done
check "panels gone and back within ten seconds brought no error box" test -z "$(error_box)"

# Panels on two edges, neither holding the tray: the one at the bottom.
top=$(desktop_panel_config top 40)
bottom=$(desktop_panel_config bottom 30)
sed -i 's/^panel_items = .*/panel_items = LTC/' "$top" "$bottom"
desktop_panel "$top"
desktop_panel "$bottom"
check "with panels at the top and the bottom it docks at the bottom" \
    wait_until 50 at_position "$readout" $((800 - width)) $((600 - 30 - height))
finish
