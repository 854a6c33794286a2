#!/bin/bash
# Two monitors on one X screen: A, the primary, 1024 x 768 at the top left, and B, 1280 x 1024 right of
# it. The readout docks beside the panel on whichever monitor holds it, on every edge, wholly on that
# monitor, and follows within a second or two, shown or hidden, when the panel moves to the other
# monitor, the other monitor becomes primary, or a monitor is unplugged and plugged in again; with a
# panel on each monitor, the one that holds the tray wins.
source "$(dirname "$0")/lib.sh"

# Monitors as x, y, width, height.
A="0 0 1024 768"
B="1024 0 1280 1024"
desktop_start 2304x1024
# Xvfb's one output can take a mode of each monitor layout's size.
xrandr --newmode 1024x768 0 1024 0 0 0 768 0 0 0 && xrandr --addmode screen 1024x768 ||
    { echo "Xvfb took no second mode" >&2; exit 1; }
# monitor_set NAME "X Y W H" [OUTPUT]: adds a RandR monitor ('*NAME' for the primary).
monitor_set() {
    local m=($2)
    xrandr --setmonitor "$1" "${m[2]}/270x${m[3]}/200+${m[0]}+${m[1]}" "${3:-none}" >/dev/null
}
monitor_set '*A' "$A" screen
monitor_set B "$B"

# panel MONITOR EDGE [SYSTRAY_MONITOR]: tint2 along that edge of monitor 1 (A), 2 (B) or all, its
# tray on the given one; started, or told to read its settings again, as a user's change does.
config=$DESKTOP_DIR/tint2-monitors.rc
panel() {
    sed -e "s/^panel_monitor = .*/panel_monitor = $1/" -e "s/^systray_monitor = .*/systray_monitor = ${3:-1}/" \
        "$(desktop_panel_config "$2" 30)" >"$config"
    if [ -n "${DESKTOP_PANEL_PID:-}" ]; then kill -USR1 "$DESKTOP_PANEL_PID"; else desktop_panel "$config"; fi
}
# panel_on "X Y W H": the geometry of the panel window that lies on that monitor.
panel_on() {
    local m=($1) window g
    for window in $(xdotool search --onlyvisible --class tint2 2>/dev/null); do
        g=($(geometry_of "$window"))
        ((g[0] >= m[0] && g[1] >= m[1] && g[0] + g[2] <= m[0] + m[2] && g[1] + g[3] <= m[1] + m[3])) &&
            { echo "${g[*]}"; return; }
    done
    return 1
}
# docked WINDOW EDGE "X Y W H": the window touches the panel along that edge of the monitor, in the
# corner the rule gives, wholly on the monitor.
docked() {
    local r m=($3) p right bottom
    r=($(geometry_of "$1")) && p=($(panel_on "$3")) || return 1
    right=$((m[0] + m[2])) bottom=$((m[1] + m[3]))
    ((r[0] >= m[0] && r[1] >= m[1] && r[0] + r[2] <= right && r[1] + r[3] <= bottom)) || return 1
    case $2 in
    bottom) ((r[0] + r[2] == right && r[1] + r[3] == p[1])) ;;
    top) ((r[0] + r[2] == right && r[1] == p[1] + p[3])) ;;
    left) ((r[0] == p[0] + p[2] && r[1] + r[3] == bottom)) ;;
    right) ((r[0] + r[2] == p[0] && r[1] + r[3] == bottom)) ;;
    esac
}
# check_placed DESCRIPTION WINDOW COMMAND...: a check that says where the window and the panels are
# when it fails.
check_placed() {
    local description=$1 window=$2 panels=() w
    shift 2
    if "$@"; then
        pass "$description"
    else
        fail "$description"
        for w in $(xdotool search --onlyvisible --class tint2); do panels+=("[$(geometry_of "$w")]"); done
        echo "    the readout at $(geometry_of "$window"), panels ${panels[*]}"
    fi
}
# check_docked DESCRIPTION WINDOW EDGE MONITOR: the window docks there within ten seconds.
check_docked() {
    check_placed "$1" "$2" wait_until 100 docked "$2" "$3" "$4"
}

panel 2 bottom
start_program
program=$STARTED
require "the icon is in the panel's tray" wait_until 100 has_tray_icon
click_icon 2
require "a double click shows the readout" wait_until 50 shown "$program"
readout=$(readout_of "$program")

for edge in bottom top left right; do
    panel 2 "$edge"
    check_docked "panel along B's $edge edge: the readout beside it, on B" "$readout" "$edge" "$B"
done
panel 1 bottom
check_docked "panel moved to A: the readout follows it there" "$readout" bottom "$A"

# make_primary NAME: makes that monitor the primary one (the other stops being it), as a user's display
# settings do.
make_primary() {
    if [ "$1" = A ]; then
        xrandr --delmonitor A >/dev/null && monitor_set '*A' "$A" screen
    else
        xrandr --delmonitor B >/dev/null && monitor_set '*B' "$B"
    fi
    xrandr --listmonitors | grep -q "\*$1 "
}
# stays_docked WINDOW EDGE MONITOR: within ten seconds, docked there for two ticks in a row (openbox
# moves windows about when the monitors change, and the readout goes back at the next tick).
stays_docked() {
    local tries=100 docked_for=0
    while ((docked_for < 25)); do
        ((tries-- > 0)) || return 1
        if docked "$@"; then docked_for=$((docked_for + 1)); else docked_for=0; fi
        sleep 0.1
    done
}
require "B made primary" make_primary B
check_placed "B made primary, the panel still on A: the readout stays beside it" "$readout" \
    stays_docked "$readout" bottom "$A"
panel 2 top
check_docked "and beside it on B, the primary, when it moves there" "$readout" top "$B"
require "A made primary again" make_primary A

# A panel on each monitor: the one that holds the tray.
panel all bottom 2
check_docked "a panel on each monitor, the tray on B's: beside B's" "$readout" bottom "$B"
panel all bottom 1
check_docked "the tray on A's: beside A's" "$readout" bottom "$A"

# Unplugged, B leaves the screen to A alone; tint2 then puts its panel on A.
unplug_b() {
    xrandr --output screen --mode 1024x768 && xrandr --delmonitor B >/dev/null && xrandr --fb 1024x768
}
plug_in_b() {
    xrandr --fb 2304x1024 && xrandr --output screen --mode 2304x1024 && monitor_set B "$B"
}
panel 2 bottom
check_docked "back on B" "$readout" bottom "$B"
unplug_b
check_docked "B unplugged: the readout beside the panel tint2 moves to A" "$readout" bottom "$A"
plug_in_b
check_docked "B plugged in again: back beside the panel on B" "$readout" bottom "$B"

# Hidden, it follows as well: once shown, it is beside the panel at once.
# shown_docked EDGE MONITOR: shows the hidden readout and looks at its first place.
shown_docked() {
    click_icon 2
    wait_until 50 shown "$program" && docked "$(readout_of "$program")" "$1" "$2"
}
click_icon 2
require "a double click hides the readout" wait_until 50 hidden "$program"
unplug_b
check_docked "hidden while B is unplugged, it follows the panel to A" "$readout" bottom "$A"
check_placed "and shows there" "$readout" shown_docked bottom "$A"
click_icon 2
require "hidden again" wait_until 50 hidden "$program"
plug_in_b
check_docked "hidden while B is plugged in, it follows the panel back to B" "$readout" bottom "$B"
check_placed "and shows there" "$readout" shown_docked bottom "$B"

# No panel at all, only a tray with no window to find (as a Wayland bar's): the readout goes to the
# bottom-right corner of the primary monitor, whichever that is.
# in_corner WINDOW "X Y W H": the window lies in the bottom-right corner of that monitor.
in_corner() {
    local r m=($2)
    r=($(geometry_of "$1")) && ((r[0] + r[2] == m[0] + m[2] && r[1] + r[3] == m[1] + m[3]))
}
desktop_panel_stop
"$X11_DRIVER" fake-tray ignore >/dev/null &
STARTED_PIDS+=($!)
check_placed "no panel, a tray without a window: in the corner of A, the primary" "$readout" \
    wait_until 100 in_corner "$readout" "$A"
require "B made primary" make_primary B
check_placed "B made primary: in B's corner" "$readout" wait_until 100 in_corner "$readout" "$B"
require "A made primary" make_primary A
check_placed "A made primary again: back in A's corner" "$readout" wait_until 100 in_corner "$readout" "$A"
check "the program ran on without a word" test ! -s "$STARTED_LOG"
finish
