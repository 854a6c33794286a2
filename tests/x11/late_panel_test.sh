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
# The panel comes after as many ticks as would report a taskbar gone from a running session.
late=$(($(program_constant DockingFailureTicks) * TICK_MS / 1000))
until_ran_for "$program" "$late"
desktop_panel
check "a panel $late s after the start: its tray gets the icon" wait_until 50 has_tray_icon
check "the autostart entry is written" test -f "$(entry)"
# A box would come at the end of the grace: let that go by, and two ticks more.
until_ran_for "$program" $((TASKBAR_GRACE_S + 2))
check "$((TASKBAR_GRACE_S + 2)) s after the start, no error box came up" test -z "$(error_box)"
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
require "the missing panel is reported" wait_until $(((TASKBAR_GRACE_S + 20) * 10)) eval '[ -n "$(error_box)" ]'
check "at the end of the grace, not before ($(age_of "$program") s after the start)" \
    came_after "$program" "$TASKBAR_GRACE_S"
desktop_panel
check "a panel after the box: its tray gets the icon" wait_until 50 has_tray_icon
check "the box goes by itself" wait_until 30 eval '[ -z "$(error_box)" ]'
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "the readout, shown meanwhile, docks beside the panel" \
    wait_until 30 at_position "$readout" $((800 - width)) $((600 - 30 - height))
finish
