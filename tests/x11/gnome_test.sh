#!/bin/bash
# GNOME Shell (headless, on Wayland, with its AppIndicator extension), the program on its Xwayland
# display as a user meets it: the item in the top bar, the readout docked under the bar, a double
# click toggling it once, GNOME's menu running the four commands, the About box reopening where it
# was, and the extension turned off (the readout shows itself) and on again (the icon is back).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../lib/gnome.sh"
trap 'gnome_stop; cleanup' EXIT

gnome_start 1280x800
# What lib.sh keeps for the test goes in the session's folder; the screen is the compositor's, of
# which Xwayland's root window shows nothing.
DESKTOP_DIR=$GNOME_DIR
desktop_screenshot() { gnome_screenshot "$1"; }
entry=$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop
runs=0
start_gnome_program() {
    gnome_spawn "$GNOME_DIR/program-$((++runs)).log" "$VELMORA3"
    program=$GNOME_SPAWNED
}
# shows_item: the top bar (black) shows the clock's light face in the item's button (the extension
# draws icons a little desaturated).
shows_item() {
    local button shot=$GNOME_DIR/bar.png
    button=($(gnome_indicator)) && gnome_screenshot "$shot" &&
        (($(convert "$shot" -crop "${button[4]}x${button[5]}+${button[2]}+${button[3]}" +repage \
            -colorspace gray -threshold 80% -format '%[fx:round(w*h*mean)]' info:) > 20))
}
indicator() { gnome_indicator | cut -d' ' -f1-2; }
# menu_command LABEL: opens GNOME's menu of the item with the right button and clicks the item, as
# a hand does, once the menu has it (the menu asks the item for its layout first). A button that
# moved as the top bar took a new one in is clicked again where it is now.
menu_command() {
    local item tries=3
    until gnome_click $(indicator) 3 && wait_until 20 gnome_menu_item "$1" >/dev/null; do
        ((--tries)) || { echo "  GNOME's menu has no $1"; return 1; }
    done
    item=($(gnome_menu_item "$1"))
    gnome_click "${item[@]}"
}

# watch_activations: from here on, the Activate calls the bus takes to the program's item and the
# program's answers go into $GNOME_DIR/activations, a line each (dbus-monitor's profile).
watch_activations() {
    local item
    item=$(item_of "$program") || return 1
    dbus-monitor --session --profile "type='method_call',destination='$item',member='Activate'" \
        "type='method_return',sender='$item'" >"$GNOME_DIR/activations" 2>&1 &
    STARTED_PIDS+=($!)
    # It says so on the bus once it watches.
    wait_until 50 grep -q NameAcquired "$GNOME_DIR/activations"
}
# activations_answered: an Activate call has gone to the program since then, and it has answered
# each: the clicks that sent them have been handled to the end.
activations_answered() {
    awk '$1 == "mc" { calls[$4 " " $3] = 1; n++ } $1 == "mr" { delete calls[$5 " " $6] }
        END { for (call in calls) exit 1; exit !n }' "$GNOME_DIR/activations"
}

start_gnome_program
check "the item registers with the AppIndicator extension's watcher" wait_until 100 registered "$program"
check "and its clock face shows in the top bar" wait_until 100 shows_item
check "the readout is hidden at start" hidden "$program"
require "the bus's calls to the item are watched" watch_activations
gnome_click $(indicator) 1 2
check "a double click on the item shows the readout" wait_until 50 shown "$program"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
check "docked under the top bar, in the right corner" wait_until 30 at_position "$readout" $((1280 - width)) 32
check "shown once: the double click is one toggle, once the program has answered its Activate" \
    eval 'wait_until 50 activations_answered && shown $program'
gnome_click $(indicator) 1 2
check "another double click hides it" wait_until 50 hidden "$program"

menu_command Show/Hide
check "Show/Hide in GNOME's menu shows it" wait_until 50 shown "$program"
menu_command Show/Hide
check "and hides it" wait_until 50 hidden "$program"

menu_command About
check "About in GNOME's menu shows the About box" wait_until 50 about_open "$program"
check "a screenshot shows its picture and its six lines of text" \
    screenshot_shows 30 "${SCREENSHOTS:-$GNOME_DIR}/gnome-about.png" about_shown "$program"
read -r about_x about_y _ _ <<<"$(geometry_of "$(about_of "$program")")"
stayed=0
for _ in 1 2 3 4; do
    xdotool windowactivate --sync "$(about_of "$program")" key Return
    wait_until 50 eval '! about_open $program'
    menu_command About
    wait_until 50 about_open "$program" && at_position "$(about_of "$program")" "$about_x" "$about_y" &&
        stayed=$((stayed + 1))
done
check "closed and opened again four times, it opens where it was each time ($stayed of 4)" test "$stayed" = 4
xdotool windowactivate --sync "$(about_of "$program")" key Return
require "the About box is closed" wait_until 50 eval '! about_open $program'

gnome_extension_off
mark=$EPOCHREALTIME
check "the extension turned off: the readout shows itself, so that the program stays in reach" \
    wait_until $(((TRAY_GRACE_S + 5) * 10)) shown "$program"
# Not before a tray's grace, less the tick the loss was learnt in and the time turning the extension
# off took after its watcher went.
check "after waiting hidden for a tray ($(since_mark) s)" came_after_mark $((TRAY_GRACE_S - 2 * TICK_MS / 1000))
gnome_spawn "$GNOME_DIR/second.log" "$VELMORA3"
check "a second start hands over and ends with exit code 0" ended_with "$GNOME_SPAWNED" 0
gnome_extension_on
check "the extension turned on again: the item is back" wait_until 100 shows_item
gnome_click $(indicator) 1 2
check "and a double click hides the readout again" wait_until 50 hidden "$program"

menu_command Exit
check "Exit in GNOME's menu ends the program with exit code 0" ended_with "$program" 0
check "and keeps the autostart entry" test -f "$entry"
check "its button goes from the top bar with it" wait_until 50 eval '! gnome_indicator >/dev/null'
start_gnome_program
require "the item is back" wait_until 100 shows_item
menu_command Disable
check "Disable in GNOME's menu ends the program with exit code 0" ended_with "$program" 0
check "and removes the autostart entry" test ! -e "$entry"
finish
