#!/bin/bash
# A panel with no tray: the readout waits hidden ten seconds for one (a tray may start after the
# program, as at login), then shows itself at its place so that the program stays in reach; a
# tray host that comes later gets the icon.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
no_tray=$(desktop_panel_config bottom 30)
sed -i 's/^panel_items = .*/panel_items = LTC/' "$no_tray"
desktop_panel "$no_tray"
start_program
program=$STARTED

check "without a tray it is shown in the end" wait_until $(((TRAY_GRACE_S + 20) * 10)) shown "$program"
check "after waiting hidden $TRAY_GRACE_S s for one ($(age_of "$program") s)" came_after "$program" "$TRAY_GRACE_S"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "at its place beside the panel" at_position "$readout" $((800 - width)) $((600 - 30 - height))
check "no error box came up" test "$(mapped_windows_of "$program" | wc -l)" = 1

# With no icon in a tray, hiding the readout would leave no way back to the program.
xdotool mousemove $((800 - width + 5)) $((600 - 30 - height + 5)) click 3
require "the menu is open" wait_until 50 menu_open "$program"
xdotool key s
require "the menu is closed" wait_until 50 eval '! menu_open $program'
# A tick after each (a new second drawn on the readout), the program has acted on it.
check "Show/Hide from its menu keeps it shown" ticked "$program"
xdotool windowminimize "$readout"
check "and so does a minimise request" ticked "$program"

desktop_panel_stop
desktop_panel
check "a tray host that starts later gets the icon" wait_until 50 has_tray_icon
check "and the readout stays shown" shown "$program"
finish
