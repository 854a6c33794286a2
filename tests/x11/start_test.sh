#!/bin/bash
# Start, one copy per executable path and X display, and a clean exit on a close request.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel

start_program
first=$STARTED
check "the first copy comes up with its application window" wait_until 50 has_leader "$first"
check "the first copy shows no window" test -z "$(mapped_windows_of "$first")"
check "the application window has no taskbar entry" eval '! on_taskbar $(leader_of $first)'

start_program
second=$STARTED
check "a second start of the same path exits 0" ended_with "$second" 0
check "the first copy keeps running" running "$first"
check "the second copy left no window behind" test -z "$(xdotool search --name '^Vemora Mini 3$' | grep -vx "$(($(leader_of "$first")))")"

start_program_on() { DISPLAY=$1 start_program; }
start_program_on "unix$DISPLAY.0"
check "a second start naming the display another way (unix$DISPLAY.0) exits 0" ended_with "$STARTED" 0

# The same user's desktop on another X display is another desktop: a copy runs there too.
desktop_second_display
start_program_on "$SECOND_DISPLAY"
beside=$STARTED
check "a start on another display ($SECOND_DISPLAY) comes up there" \
    wait_until 50 eval 'DISPLAY=$SECOND_DISPLAY has_leader $beside'
check "and goes on as the first copy there, taking later starts' calls" \
    wait_until 50 eval '[ -n "$(instance_name $beside)" ] && running $beside'
start_program
check "a second start on the first display still exits 0" ended_with "$STARTED" 0
start_program_on "$SECOND_DISPLAY.0"
check "and so does a second start on the other display" ended_with "$STARTED" 0
check "the first copy runs on" running "$first"
check "the copy on the other display runs on" running "$beside"

mkdir -p "$DESKTOP_DIR/elsewhere"
cp "$VELMORA3" "$DESKTOP_DIR/elsewhere/velmora3"
start_program "$DESKTOP_DIR/elsewhere/velmora3"
other=$STARTED
check "a copy under another path runs alongside" wait_until 50 has_leader "$other"
check "the first copy is not disturbed by it" running "$first"

# Names that differ in letter case are two files on Linux, each a program of its own; a link is the
# file it names.
mkdir -p "$DESKTOP_DIR/Elsewhere"
cp "$VELMORA3" "$DESKTOP_DIR/Elsewhere/velmora3"
start_program "$DESKTOP_DIR/Elsewhere/velmora3"
cased=$STARTED
check "a copy under the same path but for letter case runs alongside" wait_until 50 has_leader "$cased"
ln -s "$DESKTOP_DIR/elsewhere/velmora3" "$DESKTOP_DIR/linked"
start_program "$DESKTOP_DIR/linked"
check "a start through a link to a running copy's file gives way to it" ended_with "$STARTED" 0
"$X11_DRIVER" close "$(leader_of "$cased")"
ended_with "$cased" 0

"$X11_DRIVER" close "$(leader_of "$other")"
check "a close request ends a copy with exit code 0" ended_with "$other" 0

kill -KILL "$first"
wait "$first" 2>/dev/null
start_program
after=$STARTED
check "after the first copy is killed the next start is a first copy" wait_until 50 has_leader "$after"
check "and it goes on: its icon is in the tray" wait_until 50 eval 'has_tray_icon && running $after'

finish
