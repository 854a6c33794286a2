#!/bin/bash
# A panel that reloads its settings or restarts: one back within ten seconds is no failure at all;
# one gone for longer brings one error box, never a pile of them, and the box goes by itself once
# the panel is back. The hidden readout waits as long for its icon's tray.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
start_program
program=$STARTED
require "the icon is in the tray" wait_until 50 has_tray_icon
error_box() { xdotool search --all --onlyvisible --pid "$program" --name '^Vemora Mini 3$' 2>/dev/null; }

for _ in $(seq 16); do
    kill -USR1 "$DESKTOP_PANEL_PID" # tint2 reloads its settings
    sleep 0.5
done
require "the panel's tray is back" wait_until 50 "$X11_DRIVER" tray
check "16 reloads of the panel's settings bring no error box" \
    eval 'wait_until 50 has_tray_icon && [ -z "$(error_box)" ]'

# Away for half the grace a panel has, then up for two ticks (the readout hidden, they go unseen).
away=$((TASKBAR_GRACE_S / 2))
for _ in 1 2; do
    desktop_panel_stop
    sleep "$away"
    desktop_panel
    wait_until 50 has_tray_icon
    sleep $((2 * TICK_MS / 1000))
done
check "a panel away for $away s, twice: no error box" test -z "$(error_box)"
check "the icon is back in its tray" has_tray_icon
check "and the readout stayed hidden" hidden "$program"

desktop_panel_stop
check "a panel away for longer than 10 s: one error box" wait_until 130 eval '[ -n "$(error_box)" ]'
check "and the readout shows itself, with its icon in no tray" wait_until 30 shown "$program"
require "two ticks go by" ticked "$program" 2
check "still one box" test "$(error_box | wc -l)" = 1
desktop_panel
check "the box goes by itself once the panel is back" wait_until 30 eval '[ -z "$(error_box)" ]'
check "the icon is back" wait_until 50 has_tray_icon
check "and the program runs on" running "$program"
finish
