#!/bin/bash
# i3 with i3bar: no work area, and the bar (a dock window framed by i3, outside its client list)
# holds the tray. The icon goes in the bar's tray, no box comes up, and the readout docks above the
# bar, also after i3 restarts with a new bar.
source "$(dirname "$0")/lib.sh"

desktop_start 1024x768 i3
start_program
program=$STARTED
check "the icon is in the bar's tray" wait_until 50 has_tray_icon
check "the autostart entry is written" wait_until 50 test -f "$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop"
error_box() { xdotool search --all --onlyvisible --pid "$program" --name '^Vemora Mini 3$' 2>/dev/null; }
# A box would come by the end of the late taskbar's grace: let that go by, and two seconds more.
until_ran_for "$program" $((TASKBAR_GRACE_S + 2))
check "$((TASKBAR_GRACE_S + 2)) seconds on, no error box" test -z "$(error_box)"
check "and the readout is hidden" hidden "$program"
click_icon 2
require "a double click shows it" wait_until 50 shown "$program"
readout=$(readout_of "$program")
read -r _ bar_y _ _ <<<"$(geometry_of "$(xdotool search --class i3bar | head -n1)")"
# i3 maps a floating window at its least floating size first; the program gives it its own again.
docked() {
    local geometry
    geometry=($(geometry_of "$readout"))
    [ "${geometry[3]}" -lt 40 ] && at_position "$readout" $((1024 - geometry[2])) $((bar_y - geometry[3]))
}
check "docked above the bar, in the corner, at its own size" wait_until 30 docked

desktop_i3_restart
check "i3 restarted with a new bar: the icon is back in its tray" wait_until 50 has_tray_icon
check "the readout, managed anew, stays docked at its own size, off the bar" wait_until 30 docked
check "still no error box" test -z "$(error_box)"
click_icon 2
check "and the icon works: a double click hides the readout" wait_until 50 hidden "$program"

# The About box opened and closed by the window manager (i3's kill, as its user closes a window)
# twenty-five times: i3 takes the place a window maps at for its frame's, and it opens where it was
# each time, not a title bar lower.
about_frame() {
    local box frame
    box=$(about_of "$program") || return 1
    frame=$(xwininfo -id "$box" -tree | awk '/Parent window id/ { print $4 }')
    geometry_of "$frame"
}
first= moved=
for opening in $(seq 25); do
    open_menu "$program"
    xdotool key a
    wait_until 50 about_open "$program" || { moved="opening $opening: no About box"; break; }
    # Once i3 has framed it, and the program has had its word on its place.
    desktop__settled about_frame 50
    frame=$(about_frame)
    first=${first:-$frame}
    [ "$frame" = "$first" ] || { moved="opening $opening: its frame at $frame, the first at $first"; break; }
    i3-msg kill >/dev/null
    wait_until 50 eval '! about_open $program' || { moved="opening $opening: not closed"; break; }
done
check "the About box opened 25 times opens where it was (${moved:-its frame at $first each time})" test -z "$moved"
finish
