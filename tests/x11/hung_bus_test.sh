#!/bin/bash
# A session bus that takes connections and never answers: its daemon stopped (as a debugger or a
# frozen session leaves it), or a socket that listens and says nothing. A second start still hands
# over and ends at once, and a first start on such a bus still puts its icon in the panel's tray.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
desktop_bus
start_program
program=$STARTED
require "the icon is in the tray" wait_until 100 has_tray_icon

kill -STOP "$DESKTOP_BUS_PID"
start_program
check "the bus daemon stopped: a second start hands over and ends with exit code 0" ended_with "$STARTED" 0
kill -CONT "$DESKTOP_BUS_PID"
"$X11_DRIVER" close "$(leader_of "$program")"
require "the first copy ends" ended_with "$program" 0

# A socket that takes every connection and never reads or writes.
silent=$DESKTOP_DIR/silent-bus
/usr/bin/python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(16)
held = []
while True:
    held.append(server.accept()[0])
' "$silent" &
STARTED_PIDS+=($!)
require "the silent bus listens" wait_until 50 test -S "$silent"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$silent
start_program
program=$STARTED
check "on a bus that never answers, the icon still goes to the tray" wait_until 100 has_tray_icon
start_program
check "and a second start hands over and ends with exit code 0" ended_with "$STARTED" 0
"$X11_DRIVER" close "$(leader_of "$program")"
check "a close request ends the first copy with exit code 0" ended_with "$program" 0
finish
