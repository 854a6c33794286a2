#!/bin/bash
# Geometry from other clients, as a hostile or broken desktop sets it: a current desktop beyond the
# list, work areas that do not fit the screen, a panel's strut larger than the screen, a drag of
# millions of data types onto the readout, a tray that sizes the icon at the largest size X allows. The readout keeps its place beside the panel, the
# program keeps no more memory for any of it and still ends at once when asked (under the
# sanitizers as well: the sanitize preset runs this too).
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
start_program
program=$STARTED
require "the icon is in the tray" wait_until 50 has_tray_icon
click_icon 2
xdotool mousemove 400 300 # no tip over the readout, whose picture tells its ticks
require "the readout is shown" wait_until 50 shown "$program"
readout=$(readout_of "$program")
read -r _ _ width height <<<"$(geometry_of "$readout")"
docked() { at_position "$readout" $((800 - width)) $((600 - 30 - height)); }
require "docked beside the panel" wait_until 30 docked
panel=$(xdotool search --onlyvisible --class tint2 | head -n1)
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$program/status"; }
before=$(rss)

# name property window format value: what another client writes, and what the readout does then.
cases=(
    "current-desktop-past-the-list _NET_CURRENT_DESKTOP root 32c 4294967295"
    "work-area-of-negative-size _NET_WORKAREA root 32c 0,0,4294966296,4294966896"
    "work-area-far-off-the-screen _NET_WORKAREA root 32c 2147483000,2147483000,800,570"
    "work-area-all-ones _NET_WORKAREA root 32c 4294967295,4294967295,4294967295,4294967295"
    "work-area-at-the-least-integer _NET_WORKAREA root 32c 2147483648,2147483648,2147483648,2147483648"
    "panel-strut-past-the-screen _NET_WM_STRUT_PARTIAL panel 32c 0,0,0,2147483648,0,0,0,0,0,0,0,799"
)
# value_of WINDOW-ARGUMENTS... PROPERTY: the property's items, comma-separated, as xprop -set takes them.
value_of() { xprop "$@" | sed 's/^[^=]*= //; s/ //g'; }
for case in "${cases[@]}"; do
    read -r name property window format value <<<"$case"
    if [ "$window" = root ]; then target=(-root); else target=(-id "$panel"); fi
    was=$(value_of "${target[@]}" "$property")
    xprop "${target[@]}" -f "$property" "$format" -set "$property" "$value"
    # The second tick drawn after the value is the first sure to have read it, and the third comes
    # once the second's slide, and what the window manager made of it, are done.
    check "$name: the program ticks on" ticked "$program" 3
    check "$name: the readout stays docked beside the panel" docked
    check "$name: the program runs on" running "$program"
    xprop "${target[@]}" -f "$property" "$format" -set "$property" "$was"
    require "$name: the program ticks on with the value given back" ticked "$program" 2
done

# Any client may start a drag onto the readout, listing as many data types as it likes.
"$X11_DRIVER" bait-drop "$readout" 4000000 >"$DESKTOP_DIR/drag.out" &
drag=$!
wait_until 50 grep -q sent "$DESKTOP_DIR/drag.out"
# Two ticks on, the program has handled what came before the first: the drag's start.
require "the program ticks on during the drag" ticked "$program" 2
check "a drag listing four million data types: the program keeps no memory for it ($before → $(rss) KiB)" \
    test "$(rss)" -lt $((before + 16384))
kill "$drag"
wait "$drag"

# The tray host may size the icon as it likes: the largest window X allows.
xdotool windowsize "$(tray_icon)" 32767 32767
# Two ticks on, it has had the new size; a third, and the face for it (made once the program has
# spent long enough on other things) has come too.
require "the program ticks on with the icon at that size" ticked "$program" 3
check "an icon sized 32767 x 32767: the program keeps no more memory for it ($before → $(rss) KiB)" \
    test "$(rss)" -lt $((before + 16384))
"$X11_DRIVER" close "$(leader_of "$program")"
check "and a close request still ends it at once, with exit code 0" ended_with "$program" 0
check "nothing was reported on stderr" eval '! grep . "$STARTED_LOG"'
finish
