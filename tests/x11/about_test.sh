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
# focus_drawn PID PNG: the screenshot shows the About box's OK button (49 × 21 at 124, 116) drawn
# with the focus: its dotted frame's top line, 2 px in, dark at every other pixel. The toolkit draws
# it when the box has taken the keyboard, repainting the button alone.
focus_drawn() {
    local place line
    place=($(geometry_of "$(about_of "$1")")) || return 1
    line=$(convert "$2" -crop "43x1+$((place[0] + 126))+$((place[1] + 118))" +repage -colorspace gray -depth 8 gray:- |
        od -An -tu1 -v | awk '{ for (i = 1; i <= NF; i++) printf "%s", ($i < 100 ? "#" : ".") }')
    [ "$line" = "$(printf '#.%.0s' {1..21})#" ]
}
# How often the opener has run.
opened() { cat "$DESKTOP_DIR/opened" 2>/dev/null | grep -c .; }
# click_address: clicks the About box's address (its second line, at 20, 105) and waits until
# the opener has run once more.
click_address() {
    local place before
    place=($(geometry_of "$(about_of "$program")")) || return 1
    before=$(opened)
    xdotool mousemove $((place[0] + 20)) $((place[1] + 105)) click 1
    wait_until 50 eval '[ "$(opened)" -gt "$before" ]'
}
# settled_shown PNG: once the About box has the keyboard, a screenshot into PNG shows it in full:
# its picture and its six lines, and the OK button drawn with the focus. The toolkit repaints the
# focused button alone when the box takes the keyboard, which must not wipe the rest; events come
# in order, so once its address, clicked after the focus came, has run the opener, that repaint is
# done.
settled_shown() {
    wait_until 50 about_focused "$program" || { echo "  the box does not take the keyboard"; return 1; }
    click_address || { echo "  the address clicked does not run the opener"; return 1; }
    screenshot_shows 30 "$1" focus_drawn "$program" && about_shown "$program" "$1"
}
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
check "once it has the keyboard, a screenshot shows its picture, its six lines of text and its OK button focused" \
    settled_shown "${SCREENSHOTS:-$DESKTOP_DIR}/about.png"
check "clicking the address (as that did) runs the opener with it" grep -qx \
    'http://velmora.example/morvisk_product.php?product=vlmr' "$DESKTOP_DIR/opened"
check "and leaves the box open" about_open "$program"
xdotool windowactivate --sync "$about" key Escape
# Events come in order: the address clicked after the key is handled after it.
check "Escape does nothing: the address clicked next runs the opener" click_address
check "and the box stays open" about_open "$program"
xdotool key Return
check "Enter presses OK and closes it" wait_until 50 eval '! about_open $program'

drawn=0 shot=$DESKTOP_DIR/about-again.png
for opening in 1 2 3 4 5 6; do
    open_menu "$program"
    xdotool key a
    wait_until 50 about_open "$program" && settled_shown "$shot" && drawn=$((drawn + 1))
    xdotool key Return
    wait_until 50 eval '! about_open $program'
done
check "drawn in full once it has the keyboard, at six openings in a row ($drawn of 6)" test "$drawn" = 6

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
check "a screenshot shows the error box with its text" screenshot_shows 30 \
    "${SCREENSHOTS:-$DESKTOP_DIR}/refused.png" reads_window "$box" "Cannot make a visible window modal."
press_ok "$box"
check "the box is still open behind it" about_open "$program"
check "and drawn in full once the error box has gone and it has the keyboard again" settled_shown "$shot"
open_menu "$program"
xdotool key e
check "and Exit closes the box and ends the program" ended_with "$program" 0
finish
