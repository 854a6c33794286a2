#!/bin/bash
# MATE's panel in its default layout: a top panel with the notification area, a bottom one with the
# window list, applets (XEmbed windows) in both. The readout docks by the panel that holds its icon,
# an XEmbed icon or, on the session bus, the item the notification area hosts; there every click on
# the item is an Activate, and a double click still toggles the readout once. Run from its build tree,
# where no icon theme has its icon, the item names none, and MATE draws its face from the pixmaps
# (given a name, it draws a broken image).
source "$(dirname "$0")/lib.sh"
: "${VELMORA3_BUILD:?the build folder of the program under test}"

desktop_start 1024x768
desktop_mate_panel # on a bus of its own, which the program does not see
start_program
program=$STARTED
check "without the session bus the icon is an XEmbed icon" wait_until 50 has_tray_icon
read -r _ icon_y _ _ <<<"$(geometry_of "$(tray_icon)")"
check "in the top panel's notification area" test "$icon_y" -lt 25
click_icon 2
require "a double click shows the readout" wait_until 50 shown "$program"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "under the top panel, which holds the icon, not above the bottom one" \
    wait_until 30 at_position "$readout" $((1024 - width)) 25
"$X11_DRIVER" close "$(leader_of "$program")"
require "the program has ended" ended_with "$program" 0
desktop_stop

desktop_start 1024x768
desktop_bus
cmake --install "$VELMORA3_BUILD" --prefix "$DESKTOP_DIR/usr" >/dev/null
export XDG_DATA_DIRS=$DESKTOP_DIR/usr/share:/usr/share
desktop_mate_panel
start_program
program=$STARTED
check "on the session bus the notification area hosts the item" wait_until 100 registered "$program"
check "and shows its icon in the top panel" wait_until 100 shows_face 0 25
face=($(face_in 0 25))
xdotool mousemove "${face[@]}" click 1
check "a click shows the readout" wait_until 50 shown "$program"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "under the top panel, whose applet hosts the item" wait_until 30 at_position "$readout" $((1024 - width)) 25
past_double_click
xdotool click 1
check "a click of its own hides it" wait_until 50 hidden "$program"
past_double_click
xdotool click --repeat 2 --delay 80 1
xdotool mousemove 500 400 # no tip over the readout, whose picture tells its ticks
check "a double click (two Activates) shows it" wait_until 50 shown "$program"
# Both Activates have come by the next tick (a new second drawn on the readout).
check "once: it stays shown" ticked "$program"
"$X11_DRIVER" close "$(leader_of "$program")"
require "the program has ended" ended_with "$program" 0
desktop_stop

desktop_start 1024x768
desktop_bus
desktop_mate_panel
start_program
program=$STARTED
require "from the build tree: the notification area hosts the item" wait_until 100 registered "$program"
check "from the build tree: its face shows in the top panel" wait_until 100 shows_face 0 25
finish
