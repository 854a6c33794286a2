#!/bin/bash
# What another X client sends that FLTK would read unchecked: a _NET_WORKAREA of the wrong format or
# with too few items (at the property's change and at a screen change), and a selection the program
# never asked for, whose INCR property holds one byte where a length belongs. Under valgrind, which
# sees into the system's FLTK as the sanitizers do not: no invalid read, the program answers a second
# start as before, and ends when asked. (The sanitize preset runs it too, without valgrind, which does
# not go with the sanitizers.)
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
# A second mode to change to: a screen change makes FLTK read the work area again.
xrandr --newmode 640x480 0 640 0 0 0 480 0 0 0 && xrandr --addmode screen 640x480 ||
    { echo "Xvfb took no second mode" >&2; exit 1; }
log=$DESKTOP_DIR/valgrind.log
cat >"$DESKTOP_DIR/under-valgrind" <<EOF
#!/bin/sh
exec valgrind -q --leak-check=no --partial-loads-ok=no --error-limit=no --log-file='$log' '$VELMORA3'
EOF
chmod +x "$DESKTOP_DIR/under-valgrind"
if ldd "$VELMORA3" | grep -q libasan; then start_program; else start_program "$DESKTOP_DIR/under-valgrind"; fi
program=$STARTED
require "the icon is in the tray" wait_until 600 has_tray_icon
click_icon 2
xdotool mousemove 400 300 # no tip over the readout, whose picture tells its ticks
require "the readout is shown" wait_until 300 shown "$program"
readout=$(readout_of "$program")

# bait COMMAND...: runs the driver's bait until it has sent it, and two ticks longer, for the program
# to read what it points at.
bait() {
    local out=$DESKTOP_DIR/bait.out pid
    "$X11_DRIVER" "$@" >"$out" &
    pid=$!
    wait_until 50 grep -q sent "$out"
    ticked "$program" 2 || echo "  the program did not tick on"
    kill "$pid"
    wait "$pid"
}

was=$(xprop -root _NET_WORKAREA | sed 's/^[^=]*= //; s/ //g')
for value in "8c 1" "32c 0,0"; do
    read -r format items <<<"$value"
    xprop -root -f _NET_WORKAREA "$format" -set _NET_WORKAREA "$items"
    ticked "$program" 2 || echo "  the program did not tick on"
    xrandr --output screen --mode 640x480 && sleep 2 && xrandr --output screen --mode 800x600
    sleep 2
    check "a work area of format ${format%c} with items $items: the program runs on" running "$program"
done
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$was"

bait bait-selection "$(leader_of "$program")"
start_program
check "a selection it never asked for: the program goes on, and takes a second start's hand-over" \
    ended_with "$STARTED" 0

"$X11_DRIVER" close "$(leader_of "$program")"
check "a close request still ends it, with exit code 0" ended_with "$program" 0
if [ -e "$log" ]; then
    check "valgrind saw no invalid access" eval '! grep -q "Invalid" "$log"'
    grep -A12 Invalid "$log" | sed "s/^/    /"
fi
finish
