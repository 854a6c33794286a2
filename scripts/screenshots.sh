#!/bin/bash
# Makes the README's pictures in docs/: the readout beside the panel, its menu and the About box on
# a throwaway Linux desktop, and the readout of the Windows exe under Wine. Needs the builds of the
# linux and windows presets (build/linux and build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export X11_DRIVER=$root/build/linux/tests/x11/x11_driver

# shoot NAME X Y WIDTH HEIGHT: saves that part of the screen as docs/NAME.png.
shoot() {
    import -window root -crop "${4}x${5}+${2}+${3}" +repage "$root/docs/$1.png"
}
# double_click_icon SEARCH...: double-clicks the tray icon xdotool finds by these terms.
double_click_icon() {
    local icon=
    for _ in $(seq 100); do
        icon=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1 || true)
        [ -n "$icon" ] && break
        sleep 0.1
    done
    read -r x y width height < <(xwininfo -id "$icon" | awk '/Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 } /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }')
    ICON_X=$((x + width / 2)) ICON_Y=$((y + height / 2))
    xdotool mousemove "$ICON_X" "$ICON_Y" click --repeat 2 --delay 80 1 mousemove 400 300
}

if [ "${1:-}" != --windows ]; then
    source tests/lib/desktop.sh
    program=
    trap '[ -n "$program" ] && kill "$program"; desktop_stop' EXIT
    desktop_start 800x600
    desktop_panel
    build/linux/src/x11/velmora3 &
    program=$!
    double_click_icon --name '^Velmora Mini 3$'
    sleep 1.5
    shoot linux-readout 470 520 330 80
    xdotool mousemove "$ICON_X" "$ICON_Y" mousedown 3
    sleep 0.5
    xdotool mouseup 3
    sleep 0.3
    shoot linux-menu 470 460 330 140
    xdotool key a
    sleep 1
    shoot linux-about 234 204 332 192
    xdotool key Return
    kill "$program"
    program=
    trap - EXIT
    desktop_stop
    # The Windows half runs in a Wine session of its own, with the stock panel along the bottom.
    VELMORA_WINE_PANEL=bottom exec tests/win32/wine_desktop.sh "$0" --windows
fi

wine build/windows/src/win32/velmora3.exe &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT
# Wine's tray icons are windows of its shell embedded in the panel's tray; ours is the only one.
double_click_icon --classname '^explorer.exe$'
sleep 1.5
read -r width height < <(xdotool getdisplaygeometry)
shoot windows-readout $((width - 330)) $((height - 80)) 330 80
xdotool mousemove "$ICON_X" "$ICON_Y" click 3
sleep 1
shoot windows-menu $((ICON_X - 120)) $((ICON_Y - 140)) 260 150
