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

sleep 8
check "eight seconds without a tray the readout still waits hidden" hidden "$program"
check "ten seconds without one it is shown" wait_until 50 shown "$program"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "at its place beside the panel" at_position "$readout" $((800 - width)) $((600 - 30 - height))
check "no error box came up" test "$(mapped_windows_of "$program" | wc -l)" = 1

# With no icon in a tray, hiding the readout would leave no way back to the program.
xdotool mousemove $((800 - width + 5)) $((600 - 30 - height + 5)) click 3
require "the menu is open" wait_until 50 menu_open "$program"
xdotool key s
require "the menu is closed" wait_until 50 eval '! menu_open $program'
sleep 0.5
check "Show/Hide from its menu keeps it shown" shown "$program"
xdotool windowminimize "$readout"
sleep 0.5
check "and so does a minimise request" shown "$program"

desktop_panel_stop
desktop_panel
check "a tray host that starts later gets the icon" wait_until 50 has_tray_icon
check "and the readout stays shown" shown "$program"
finish
