#!/bin/bash
# The tray menu placed as the shell places one, on a panel at every edge and from the readout:
# wholly on the screen, its corner at the pointer (flipped above or to the left when it does not
# fit below or to the right), never moving while open. The pointer glides to each row as a hand
# moves it, and the click runs that row's command.
source "$(dirname "$0")/lib.sh"

desktop_start 1024x768
entry=$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop
pointer() { xdotool getmouselocation | sed 's/[a-z]*://g' | cut -d' ' -f1,2; }

# check_placed PID X Y: the open menu lies wholly on the screen with a corner at the point.
check_placed() {
    local menu corner
    menu=($(geometry_of "$(menu_window "$1")"))
    check "$where: the menu is wholly on the screen" test "${menu[0]}" -ge 0 -a "${menu[1]}" -ge 0 \
        -a $((menu[0] + menu[2])) -le 1024 -a $((menu[1] + menu[3])) -le 768
    corner=0
    for x in "${menu[0]}" $((menu[0] + menu[2])); do
        for y in "${menu[1]}" $((menu[1] + menu[3])); do
            [ $((x - $2)) -ge -1 ] && [ $((x - $2)) -le 1 ] && [ $((y - $3)) -ge -1 ] && [ $((y - $3)) -le 1 ] &&
                corner=1
        done
    done
    check "$where: with a corner at the pointer" test "$corner" = 1
    PLACED="${menu[*]}"
}
# pick PID ROW: glides to the row of the open menu and clicks it; the menu must not have moved.
pick() {
    local row
    row=($(menu_row "$1" "$2"))
    glide "${row[0]}" "${row[1]}"
    sleep 0.2
    check "$where: the menu stays where it opened while the pointer glides to row $2" \
        test "$(geometry_of "$(menu_window "$1")")" = "$PLACED"
    xdotool click 1
}
open_at_icon() {
    open_menu "$1"
    read -r px py <<<"$(pointer)"
    check_placed "$1" "$px" "$py"
}

for edge in top bottom left right; do
    desktop_panel "$(desktop_panel_config "$edge" 30)"
    start_program
    program=$STARTED
    require "the icon is in the tray" wait_until 50 has_tray_icon

    where="$edge panel"
    open_at_icon "$program"
    pick "$program" 0
    check "$where: Show/Hide shows the readout" wait_until 50 shown "$program"

    where="readout beside the $edge panel"
    readout=($(geometry_of "$(readout_of "$program")"))
    xdotool mousemove $((readout[0] + 5)) $((readout[1] + 5)) click 3
    require "the menu is open" wait_until 50 menu_open "$program"
    check_placed "$program" $((readout[0] + 5)) $((readout[1] + 5))
    pick "$program" 1
    check "$where: About opens the About box" wait_until 50 about_open "$program"
    require "the About box has the keyboard" wait_until 50 about_focused "$program"
    xdotool key Return
    require "the About box is closed" wait_until 50 eval '! about_open $program'

    # Exit from the readout's own menu beside the panels at the top and the bottom, from the tray
    # beside the others.
    if [ "$edge" = top ] || [ "$edge" = bottom ]; then
        xdotool mousemove $((readout[0] + 5)) $((readout[1] + 5)) click 3
        require "the menu is open" wait_until 50 menu_open "$program"
        check_placed "$program" $((readout[0] + 5)) $((readout[1] + 5))
    else
        where="$edge panel"
        open_at_icon "$program"
    fi
    pick "$program" 3
    check "$where: Exit ends the program" ended_with "$program" 0
    check "$where: and keeps the autostart entry" test -f "$entry"

    start_program
    program=$STARTED
    require "the icon is in the tray" wait_until 50 has_tray_icon
    open_at_icon "$program"
    pick "$program" 2
    check "$where: Disable ends the program" ended_with "$program" 0
    check "$where: and removes the autostart entry" test ! -e "$entry"
    desktop_panel_stop
done
finish
