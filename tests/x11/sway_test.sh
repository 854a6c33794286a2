#!/bin/bash
# sway (headless, on Wayland) with swaybar, the program on its Xwayland display as a user meets it.
# X shows no panel at all there (the bar is a Wayland surface), yet the item is in the bar's tray,
# no box comes up, a click on the item shows the readout (where sway puts it) and another hides it,
# and Exit in the menu that a right click opens ends the program.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../lib/sway.sh"
trap 'sway_stop; cleanup' EXIT

sway_start 1024x768
# What lib.sh keeps for the test goes in the session's folder.
DESKTOP_DIR=$SWAY_DIR
sway_spawn "$SWAY_DIR/program.log" "$VELMORA3"
program=$SWAY_SPAWNED

# sway writes _NET_WM_STATE itself, without _NET_WM_STATE_ABOVE: the readout is the program's
# mapped borderless window that is no menu.
readout_of() {
    local window
    for window in $(mapped_windows_of "$1"); do
        xprop -id "$window" _MOTIF_WM_HINTS 2>/dev/null | grep -qE '= 0x[0-9a-f]+, 0x[0-9a-f]+, 0x0,' &&
            ! xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_MENU &&
            { echo "$window"; return; }
    done
    return 1
}
error_box() { xdotool search --all --onlyvisible --pid "$program" --name '^Vemora Mini 3$' 2>/dev/null; }
# icon_in_bar: prints the middle of the clock face's light pixels in the bar (a scaled icon blurs
# the face's edge: pixels near its colour count too).
icon_in_bar() {
    local bar shot=$SWAY_DIR/bar.png
    bar=($(sway_bar)) && sway_screenshot "$shot" &&
        convert "$shot" -crop "${bar[2]}x${bar[3]}+${bar[0]}+${bar[1]}" txt:- |
        awk -F'[:,() ]+' -v left="${bar[0]}" -v top="${bar[1]}" '
            NR > 1 && ($3 - 250) ^ 2 + ($4 - 246) ^ 2 + ($5 - 232) ^ 2 < 200 { x += $1; y += $2; n++ }
            END { if (n < 20) exit 1; printf "%d %d\n", left + x / n, top + y / n }'
}
icon_shows() { icon=($(icon_in_bar)); }

check "the item registers with swaybar's watcher" wait_until 100 registered "$program"
check "and its clock face shows in the bar's tray" wait_until 100 icon_shows
# A box would come by the end of the late taskbar's grace: let that go by, and two ticks more.
until_ran_for "$program" $((TASKBAR_GRACE_S + 2))
check "$((TASKBAR_GRACE_S + 2)) seconds on, no error box" test -z "$(error_box)"
check "and the readout is hidden: the item counts as in a tray" hidden "$program"
require "the icon is in the bar" test "${#icon[@]}" = 2

sway_click "${icon[@]}" 1
require "a click on the item shows the readout" wait_until 50 shown "$program"
readout=$(readout_of "$program")
# sway centres every floating X window and ignores the place it asks for: the readout cannot dock
# there, and the program leaves it where sway has it rather than put it back at every tick.
desktop__settled 'geometry_of "$readout"' 50 || echo "  sway kept moving the readout"
moves=$("$X11_DRIVER" configures "$readout" 4)
check "sway has the last word on the readout's place: it is left there ($moves moves in 4 s)" test "$moves" -le 1
# Past the double-click time, so that swaybar's Activate is a click of its own.
past_double_click
sway_click "${icon[@]}" 1
check "another click hides it" wait_until 50 hidden "$program"

# swaybar 1.7 draws no menu of an item's own: it asks the item for one with ContextMenu.
sway_click "${icon[@]}" 3
require "a right click on the item opens the program's menu" wait_until 50 menu_open "$program"
sway_click $(menu_row "$program" 3) 1
check "Exit in it ends the program with exit code 0" ended_with "$program" 0
finish
