#!/bin/bash
# A panel that reloads its settings or restarts: a panel back within a couple of ticks is no
# failure at all, and one gone for longer brings one error box, never a pile of them.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
start_program
program=$STARTED
require "the icon is in the tray" wait_until 50 has_tray_icon
boxes() { mapped_windows_of "$program" | wc -l; }

for _ in $(seq 16); do
    kill -USR1 "$DESKTOP_PANEL_PID" # tint2 reloads its settings
    sleep 0.5
done
sleep 1
check "16 reloads of the panel's settings bring no error box" test "$(boxes)" = 0

most=0
for _ in $(seq 5); do
    desktop_panel_stop
    sleep 2.5
    desktop_panel
    sleep 0.5
    ((most = $(boxes) > most ? $(boxes) : most))
done
check "5 restarts of the panel, 2.5 s apart, unanswered: at most one box at a time (${most})" test "$most" -le 1
box=$(mapped_windows_of "$program" | head -n1)
if [ -n "$box" ]; then
    press_ok "$box"
fi
sleep 2
check "once it is answered, with the panel back, no other box follows" test "$(boxes)" = 0
check "and the program runs on" running "$program"
finish
