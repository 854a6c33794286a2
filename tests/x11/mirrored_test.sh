#!/bin/bash
# A server without RandR tells of its monitors through Xinerama. Here a smaller monitor mirrors the top
# left of a larger one, 800 x 600 and 1024 x 768 both at 0,0, as a projector beside a laptop's screen
# does, and a panel along the smaller one's bottom has the readout beside it, in that monitor's
# corner: the one the panel is on, not the larger one's.
source "$(dirname "$0")/lib.sh"

DESKTOP_XVFB_SCREENS="-screen 1 800x600x24 +xinerama -extension RANDR" desktop_start 1024x768
require "the server has no RandR" eval '! xdpyinfo -queryExtensions | grep -q RANDR'
require "Xinerama tells of both monitors" eval \
    '[ "$(xdpyinfo -ext XINERAMA | grep -c "head #")" = 2 ]'
# The panel keeps the smaller monitor's bottom 30 pixels from windows: a strut 198 pixels up from
# the root's bottom, over its first 800 columns.
"$X11_DRIVER" dock 0 570 800 30 0 0 0 198 0 0 0 0 0 0 0 799 >"$DESKTOP_DIR/dock.out" &
STARTED_PIDS+=($!)
require "the panel is up" wait_until 50 grep -q docked "$DESKTOP_DIR/dock.out"

start_program
program=$STARTED
# With no tray to hide in, the readout shows itself once it has waited for one.
require "the readout shows itself" wait_until 150 shown "$program"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "beside the panel in the smaller monitor's corner, at $((800 - width)), $((570 - height))" \
    wait_until 50 at_position "$readout" $((800 - width)) $((570 - height))
finish
