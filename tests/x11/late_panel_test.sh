#!/bin/bash
# The program started before its panel, as at every login: the icon comes with the panel's tray,
# the readout stays hidden and docks beside the panel, and the autostart entry is written at once.
# A panel that comes within ten seconds is no failure at all; one that comes later clears the one
# box that said it was missing.
source "$(dirname "$0")/lib.sh"

entry() { echo "$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop"; }
error_box() { xdotool search --all --onlyvisible --pid "$program" --name '^Vemora Mini 3$' 2>/dev/null; }

desktop_start 800x600
start_program
program=$STARTED
sleep 3
desktop_panel
check "a panel 3 s after the start: its tray gets the icon" wait_until 50 has_tray_icon
check "the autostart entry is written" test -f "$(entry)"
sleep 10
check "ten seconds on, no error box came up" test -z "$(error_box)"
check "and the readout stayed hidden" hidden "$program"
click_icon 2
check "a double click shows it" wait_until 50 shown "$program"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "docked beside the panel" at_position "$readout" $((800 - width)) $((600 - 30 - height))
check "with no taskbar button" eval '! on_taskbar $readout'
desktop_stop

desktop_start 800x600
start_program
program=$STARTED
check "no panel at all: the autostart entry is written all the same" wait_until 50 test -f "$(entry)"
sleep 12
require "twelve seconds on, the missing panel has been reported" test -n "$(error_box)"
desktop_panel
check "a panel 12 s after the start: its tray gets the icon" wait_until 50 has_tray_icon
check "the box goes by itself" wait_until 30 eval '[ -z "$(error_box)" ]'
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "the readout, shown meanwhile, docks beside the panel" \
    wait_until 30 at_position "$readout" $((800 - width)) $((600 - 30 - height))
finish
