#!/bin/bash
# The tray icon in the GTK trays that size an icon's socket from what the icon asks for: XFCE's
# panel (its status tray, on a session bus of its own) and trayer. On each the icon shows (the clock
# face's pixels are on the screen where the icon is), a double click shows and hides the readout,
# and the right press opens the menu.
source "$(dirname "$0")/lib.sh"

# face_pixels X Y WIDTH HEIGHT: how many pixels of the screen there are the clock face's colour.
face_pixels() { import -window root -crop "${3}x${4}+${1}+${2}" txt:- | grep -c 'srgb(250,246,232)'; }

check_host() {
    local host=$1 icon
    # The icon speaks XEmbed here, even beside a session bus.
    env -u DBUS_SESSION_BUS_ADDRESS "$VELMORA3" >"$DESKTOP_DIR/program-$host.log" 2>&1 &
    program=$!
    STARTED_PIDS+=("$program")
    check "$host: the icon is embedded and shown" wait_until 50 has_tray_icon
    icon=($(geometry_of "$(tray_icon)"))
    check "$host: at the size the tray gives it, on the screen (${icon[*]})" test "${icon[2]}" -ge 16 -a \
        "${icon[3]}" -ge 16 -a "${icon[0]}" -ge 0 -a "${icon[1]}" -ge 0
    check "$host: its clock face is on the screen" wait_until 50 eval 'test "$(face_pixels "${icon[@]}")" -ge 20'
    desktop_screenshot "${SCREENSHOTS:-$DESKTOP_DIR}/tray-$host.png"
    check "$host: the readout is hidden" hidden "$program"
    click_icon 2
    check "$host: a double click shows the readout" wait_until 50 shown "$program"
    click_icon 2
    check "$host: a second one hides it" wait_until 50 hidden "$program"
    open_menu "$program"
    check "$host: the right press opens the menu" menu_open "$program"
    xdotool key Escape
    "$X11_DRIVER" close "$(leader_of "$program")"
    check "$host: closing ends the program" ended_with "$program" 0
}

desktop_start 1024x768
desktop_bus
desktop_host xfce4-panel xfce4-panel
check_host xfce4-panel
kill "$DESKTOP_HOST_PID" && wait "$DESKTOP_HOST_PID"
require "the tray host is gone" wait_until 50 eval '! "$X11_DRIVER" tray'

desktop_host trayer trayer --edge bottom --align right --widthtype request --height 28 --SetDockType true \
    --SetPartialStrut true
check_host trayer
finish
