#!/bin/bash
# The session's end, as its manager and a terminal bring it: SIGTERM, SIGINT and SIGHUP end the
# program as Exit does (its icon taken away, nothing on stderr, exit code 0), whatever is open, the
# menu or the About box among it; the X server going away ends it with exit code 0 and one line.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
# ends_on SIGNAL OPEN: the program, with OPEN open (nothing, the menu, the About box), ends as Exit does
# on the signal.
ends_on() {
    # In a job of its own: a shell starts a job in its background ignoring SIGINT otherwise.
    set -m
    start_program
    set +m
    program=$STARTED
    require "$1 with $2 open: the icon is in the tray" wait_until 50 has_tray_icon
    case $2 in
    "the menu") open_menu "$program" ;;
    "the About box")
        open_menu "$program"
        xdotool key a
        require "$1 with $2 open: it is open" wait_until 50 about_open "$program"
        ;;
    esac
    kill -"$1" "$program"
    check "$1 with $2 open: the program ends with exit code 0" ended_with "$program" 0
    check "$1 with $2 open: and takes its icon away" wait_until 50 eval '! has_tray_icon'
    check "$1 with $2 open: saying nothing on stderr" test ! -s "$STARTED_LOG"
}
for signal in TERM INT HUP; do
    for open in nothing "the menu" "the About box"; do
        ends_on "$signal" "$open"
    done
done

# Started to ignore the hang-up, as nohup starts a program, it goes on ignoring it.
printf '#!/bin/sh\nexec nohup "%s" </dev/null\n' "$VELMORA3" >"$DESKTOP_DIR/under-nohup"
chmod +x "$DESKTOP_DIR/under-nohup"
set -m
start_program "$DESKTOP_DIR/under-nohup"
set +m
program=$STARTED
require "under nohup: the icon is in the tray" wait_until 50 has_tray_icon
kill -HUP "$program"
click_icon 2
check "under nohup, a hang-up leaves it running: it still answers a double click" \
    eval 'wait_until 50 shown $program && running $program'
kill -TERM "$program"
check "and SIGTERM ends it with exit code 0" ended_with "$program" 0

# An X server of its own, stopped under it.
desktop_second_display
server=${DESKTOP_PIDS[-1]}
DISPLAY=$SECOND_DISPLAY start_program
program=$STARTED
require "a copy on the other display comes up" wait_until 50 eval 'DISPLAY=$SECOND_DISPLAY has_leader $program'
kill "$server"
check "its X server gone, the program ends with exit code 0" ended_with "$program" 0
check "saying so in one line on stderr" test "$(wc -l <"$STARTED_LOG")" -le 1
check "and no word of Xlib's" eval '! grep -q "X connection\|XIO" "$STARTED_LOG"'
finish
