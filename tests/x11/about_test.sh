#!/bin/bash
# The About box: shown modally from the menu, its texts and size, drawn in full at every opening;
# Enter and the close box close it, Escape does not; its link runs the opener and leaves it open;
# the tray keeps working meanwhile.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
# The user's default browser: here a stand-in that notes the address it was asked to open.
mkdir -p "$DESKTOP_DIR/bin"
cat >"$DESKTOP_DIR/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$1" >>"$DESKTOP_DIR/opened"
OPENER
chmod +x "$DESKTOP_DIR/bin/xdg-open"
export PATH=$DESKTOP_DIR/bin:$PATH

start_program
program=$STARTED
require "the icon is in the tray" wait_until 50 has_tray_icon
click_icon 2
require "the readout is shown" wait_until 50 shown "$program"
readout=$(readout_of "$program")
click_icon 2
require "the readout is hidden" wait_until 50 hidden "$program"
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

open_menu "$program"
xdotool key a
check "A chooses About, which shows the box" wait_until 50 about_open "$program"
about=$(about_of "$program")
read -r x y width height <<<"$(geometry_of "$about")"
check "302 × 147 at 96 dpi" test "$width.$height" = 302.147
check "centred on the screen" test "$x.$y" = $(((800 - 302) / 2)).$(((600 - 147) / 2))
check "a modal dialog with no taskbar entry" bash -c "xprop -id $about _NET_WM_STATE | grep -q MODAL &&
    xprop -id $about _NET_WM_STATE | grep -q SKIP_TASKBAR && xprop -id $about _NET_WM_WINDOW_TYPE | grep -q DIALOG"
check "its picture and every text line are drawn" wait_until 50 about_drawn "$program"
check "and a screenshot shows it so" screenshot_drawn "${SCREENSHOTS:-$DESKTOP_DIR}/about.png" "$about"

xdotool mousemove $((x + 20)) $((y + 105)) click 1
check "clicking the address runs the opener with it" wait_until 50 grep -qx \
    'http://velmora.example/morvisk_product.php?product=vlmr' "$DESKTOP_DIR/opened"
check "and leaves the box open" about_open "$program"
xdotool windowactivate --sync "$about" key Escape
sleep 0.5
check "Escape does nothing" about_open "$program"
xdotool key Return
check "Enter presses OK and closes it" wait_until 50 eval '! about_open $program'

# The toolkit repaints the button alone when it takes the focus: that must not wipe the rest.
drawn=0
for opening in 1 2 3 4 5 6; do
    open_menu "$program"
    xdotool key a
    wait_until 50 about_open "$program" && wait_until 30 about_drawn "$program" && sleep 0.3 &&
        about_drawn "$program" && drawn=$((drawn + 1))
    xdotool key Return
    wait_until 50 eval '! about_open $program'
done
check "drawn in full, and still so a moment later, at six openings in a row ($drawn of 6)" test "$drawn" = 6

open_menu "$program"
xdotool key a
require "the About box is open" wait_until 50 about_open "$program"
about=$(about_of "$program")
read -r x2 y2 _ _ <<<"$(geometry_of "$about")"
check "shown again where it was" test "$x2.$y2" = "$x.$y"
"$X11_DRIVER" close "$about"
check "the close box closes it" wait_until 50 eval '! about_open $program'

open_menu "$program"
xdotool key a
require "the About box is open" wait_until 50 about_open "$program"
click_icon 2
check "the tray still works while it is open: Show/Hide" wait_until 50 viewable "$readout"
check "and the readout stays out of the stay-on-top band meanwhile" eval '! above $readout'
open_menu "$program"
xdotool key a
error_box() { xdotool search --all --onlyvisible --pid "$program" --name '^Vemora Mini 3$' | grep -vx "$((readout))"; }
check "About again is refused with the error box" wait_until 50 eval '[ -n "$(error_box)" ]'
box=$(error_box | head -n1)
check "a screenshot shows the error box drawn" screenshot_drawn "${SCREENSHOTS:-$DESKTOP_DIR}/refused.png" "$box"
press_ok "$box"
check "the box is still open behind it" about_open "$program"
check "and drawn in full once the error box has gone" wait_until 30 about_drawn "$program"
open_menu "$program"
xdotool key e
check "and Exit closes the box and ends the program" ended_with "$program" 0
finish
