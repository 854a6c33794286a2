#!/bin/bash
# The tray menu: opened by the right button on the icon (or released over the readout), its keys
# choose Show/Hide, About, Disable and Exit; Exit keeps the autostart entry, Disable removes it.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
entry=$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop
start_menu_test() {
    start_program
    program=$STARTED
    require "the icon is in the tray" wait_until 50 has_tray_icon
}

start_menu_test
open_menu "$program"
check "a right press on the icon opens the menu, which stays open when the button is let go" menu_open "$program"
menu=($(geometry_of "$(menu_window "$program")"))
icon=($(geometry_of "$(tray_icon)"))
# The icon is near the right end of a bottom panel: the menu opens above it and to its left.
check "above and left of the pointer" test $((menu[0] + menu[2] - icon[0] - icon[2] / 2)) -le 1 -a \
    $((icon[0] + icon[2] / 2 - menu[0] - menu[2])) -le 1 -a $((menu[1] + menu[3] - icon[1] - icon[3] / 2)) -le 1
check "a screenshot shows its rows: Show/Hide, About, Disable, and Exit with its shortcut, Alt+F4" \
    screenshot_shows 30 "${SCREENSHOTS:-$DESKTOP_DIR}/menu.png" reads_window "$(menu_window "$program")" \
    Show/Hide About Disable "Exit Alt+F4"
xdotool key s
check "S chooses Show/Hide" wait_until 50 shown "$program"
check "and closes the menu" wait_until 50 eval '! menu_open $program'

readout=($(geometry_of "$(readout_of "$program")"))
xdotool mousemove $((readout[0] + 5)) $((readout[1] + 5)) click 3
check "the right button released over the readout opens the menu there" wait_until 50 menu_open "$program"
at=($(geometry_of "$(menu_window "$program")"))
check "at the pointer" test "${at[1]}" -le $((readout[1] + 5)) -a $((at[1] + at[3])) -ge $((readout[1] + 5))
xdotool key Escape
check "Escape closes it" wait_until 50 eval '! menu_open $program'

# Pressed on the icon, dragged onto the first row (Show/Hide) and let go there: that row is chosen.
icon=($(geometry_of "$(tray_icon)"))
xdotool mousemove $((icon[0] + icon[2] / 2)) $((icon[1] + icon[3] / 2)) mousedown 3
require "the press opens the menu" wait_until 50 menu_open "$program"
menu=($(geometry_of "$(menu_window "$program")"))
xdotool mousemove $((menu[0] + menu[2] / 2)) $((menu[1] + menu[3] / 8)) mouseup 3
check "a press dragged onto a row and let go there chooses it" wait_until 50 hidden "$program"
check "and closes the menu" wait_until 50 eval '! menu_open $program'

open_menu "$program"
xdotool key Down Down Down Up Return
check "the arrow keys move between the rows and Enter chooses one (here About)" wait_until 50 about_open "$program"
require "the About box has the keyboard" wait_until 50 about_focused "$program"
xdotool key Return
require "the About box is closed" wait_until 50 eval '! about_open $program'

open_menu "$program"
xdotool key e
check "E chooses Exit, which ends the program with exit code 0" ended_with "$program" 0
check "and leaves the autostart entry" test -f "$entry"

start_menu_test
open_menu "$program"
xdotool key d
check "D chooses Disable, which ends the program with exit code 0" ended_with "$program" 0
check "and removes the autostart entry" test ! -e "$entry"
check "without a word" test -z "$(cat "$DESKTOP_DIR"/program-*.log)"

start_menu_test
check "the next start writes the entry again" test -f "$entry"
rm "$entry"
open_menu "$program"
xdotool key d
check "Disable with the entry already gone still ends it quietly" ended_with "$program" 0

start_menu_test
open_menu "$program"
xdotool key s
require "the readout is shown" wait_until 50 shown "$program"
xdotool windowactivate --sync "$(readout_of "$program")" key alt+F4
check "Alt+F4 on the readout ends the program with exit code 0" ended_with "$program" 0
check "and keeps the entry" test -f "$entry"

# Where the window manager binds no Alt+F4 (openbox's is taken out), the key reaches the readout,
# and the menu's shortcut ends the program; with another modifier too, it is not that shortcut.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed '/<keybind key="A-F4">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
desktop_wm_restart
start_menu_test
open_menu "$program"
xdotool key s
require "the readout is shown" wait_until 50 shown "$program"
xdotool windowactivate --sync "$(readout_of "$program")" key shift+alt+F4
# Events come in order: a menu the right button opens after the key shows the key ended nothing.
readout=($(geometry_of "$(readout_of "$program")"))
xdotool mousemove $((readout[0] + 5)) $((readout[1] + 5)) click 3
check "Shift+Alt+F4 is not the shortcut" wait_until 50 menu_open "$program"
xdotool key Escape
require "Escape closes the menu" wait_until 50 eval '! menu_open $program'
xdotool windowactivate --sync "$(readout_of "$program")" key alt+F4
check "Alt+F4 the window manager leaves to the readout ends the program" ended_with "$program" 0
finish
