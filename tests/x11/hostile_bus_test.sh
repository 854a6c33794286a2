#!/bin/bash
# Calls from the session bus that no host makes, against the program's item on a private bus with a
# watcher that has a host (fake_watcher) beside tint2's tray. After each the program still answers:
# its menu's layout comes back, its item stays registered on the same connection, and a close
# request ends it with exit code 0. Calls that ask for a million ids or property names are answered
# at once; a flood of calls does not keep the program from its close request; ContextMenu at any int
# point opens the menu on the screen, twenty at once leave one menu open, and a menu asked for while
# another client holds the pointer takes the pointer once it is free, or closes when it is not free
# within a second. Signals only the bus's daemon sends are taken from it alone. A bus that goes away
# and comes back gets the item again, a watcher whose object comes after its name is asked again,
# and a watcher that never answers
# the item's registration leaves the icon in the XEmbed tray within a few seconds.
source "$(dirname "$0")/lib.sh"
: "${FAKE_WATCHER:?the host-less StatusNotifierWatcher}" "${HOSTILE_BUS:?the hostile bus client}"

Layout="(uint32 1, (0, {'children-display': <'submenu'>}, [<(1, {'label': <'_Show/Hide'>}, @av [])>, <(2, {'label': <'_About'>}, @av [])>, <(3, {'type': <'separator'>}, @av [])>, <(4, {'label': <'_Disable'>}, @av [])>, <(5, {'label': <'_Exit'>, 'shortcut': <[['Alt', 'F4']]>}, @av [])>]))"

# start_watcher [silent|late]: starts the fake watcher (PID in $watcher) and has a host register with it.
start_watcher() {
    "$FAKE_WATCHER" "$@" >>"$DESKTOP_DIR/fake-watcher.log" 2>&1 &
    watcher=$!
    STARTED_PIDS+=("$watcher")
    require "the fake watcher owns the watcher's name" wait_until 50 desktop_watcher_runs
    kill -USR1 "$watcher"
}
# stop PID: ends a process this test started and waits for it.
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null || true; }
# start_with_item: starts the program and waits for its item; its bus name is in $ITEM.
start_with_item() {
    start_program
    program=$STARTED
    require "the item registers with the watcher" wait_until 100 registered "$program"
    ITEM=$(item_of "$program")
}
# The program answers for its menu within ten seconds, with its five entries.
answers() {
    [ "$(bus --timeout 10 --dest "$ITEM" --object-path /MenuBar --method com.canonical.dbusmenu.GetLayout \
        -- 0 -1 '[]')" = "$Layout" ]
}
# Its item is still the one the watcher took, on the same connection.
still_registered() { [ "$(item_of "$program")" = "$ITEM" ]; }
# A close request ends the program with exit code 0; one that does not end is stopped all the same.
closes() {
    "$X11_DRIVER" close "$(leader_of "$program")" && ended_with "$program" 0 && return
    stop "$program"
    return 1
}
context_menu() {
    bus --dest "$ITEM" --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.ContextMenu -- "$@" \
        >/dev/null
}
# menus_open: how many menu windows of the program are on the screen.
menus_open() {
    local window count=0
    for window in $(mapped_windows_of "$program"); do
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_MENU && count=$((count + 1))
    done
    echo "$count"
}
# on_screen WINDOW: the window lies wholly on the 800 × 600 screen.
on_screen() {
    local geometry
    geometry=($(geometry_of "$1")) || return 1
    ((geometry[0] >= 0 && geometry[1] >= 0 && geometry[0] + geometry[2] <= 800 && geometry[1] + geometry[3] <= 600))
}
# The program's menu has the pointer: no other client can take it.
menu_holds_pointer() { ! "$X11_DRIVER" grab-pointer 0 >/dev/null; }
close_menu() {
    xdotool key Escape
    wait_until 50 eval '[ "$(menus_open)" = 0 ]'
}

desktop_start 800x600
desktop_panel
desktop_bus "$DESKTOP_DIR/bus"
start_watcher

# Calls of a million ids or property names (4 MB and more), each with what its answer holds: one
# entry asked for a million times over, an id no entry has, and names half of which no entry has.
while read -r holds call <&3; do
    start_with_item
    check "$call: answered, with $holds" test "$("$HOSTILE_BUS" "$ITEM" $call)" = "$holds"
    check "$call: then the menu's layout comes back" answers
    check "$call: and the item is still registered on its connection" still_registered
    check "$call: and a close request ends the program" closes
done 3<<'EOF'
1 group-ids 1000000 5
0 group-ids 1000000 99
6 group-names 1000000
5 layout-names 1000000
EOF

# Two clients flooding the menu with calls, each with a thousand property names, until stopped.
start_with_item
floods=()
for flooder in 1 2; do
    "$HOSTILE_BUS" "$ITEM" flood 30 >"$DESKTOP_DIR/flood-$flooder" &
    floods+=($!)
    STARTED_PIDS+=($!)
done
require "both floods have begun" wait_until 50 eval 'grep -q flooding "$DESKTOP_DIR"/flood-1 &&
    grep -q flooding "$DESKTOP_DIR"/flood-2'
check "during a flood of calls a close request ends the program" closes
for flood in "${floods[@]}"; do stop "$flood"; done

# The menu asked for at the ends of the int range, then twenty times at once.
start_with_item
while read -r x y <&3; do
    context_menu "$x" "$y"
    check "ContextMenu at $x, $y opens the menu wholly on the screen" \
        eval 'wait_until 50 menu_open $program && on_screen "$(menu_window $program)"'
    close_menu
done 3<<'EOF'
2147483647 2147483647
-2147483648 -2147483648
2147483647 -2147483648
-2147483648 2147483647
EOF
check "twenty ContextMenu calls at once are answered" "$HOSTILE_BUS" "$ITEM" context-menus 20 100 100
require "a menu opens" wait_until 50 menu_open "$program"
desktop__settled menus_open 50
check "and leave one menu open ($(menus_open))" test "$(menus_open)" = 1
check "at the last point asked for" at_position "$(menu_window "$program")" 119 119
check "which has the pointer" wait_until 50 menu_holds_pointer
xdotool mousemove 700 50 click 1
check "and closes at a click elsewhere" wait_until 50 eval '[ "$(menus_open)" = 0 ]'
check "then the menu's layout comes back" answers

# A client (a tray host, its button still down) holds the pointer when the menu is asked for.
# grab_held SECONDS: starts that client and waits until it has the pointer.
grab_held() {
    "$X11_DRIVER" grab-pointer "$1" >"$DESKTOP_DIR/grab.log" &
    grabber=$!
    STARTED_PIDS+=("$grabber")
    require "another client holds the pointer" wait_until 50 grep -q grabbed "$DESKTOP_DIR/grab.log"
}
grab_held 0.5
context_menu 200 200
wait "$grabber"
check "a menu asked for while another client holds the pointer for half a second opens" \
    wait_until 50 menu_open "$program"
check "and takes the pointer once it is free" wait_until 50 menu_holds_pointer
xdotool mousemove 700 50 click 1
check "and closes at a click elsewhere" wait_until 50 eval '[ "$(menus_open)" = 0 ]'
# The menu waits this long for the pointer, then gives up.
grab_wait=$(program_constant GrabWait)
grab_held "$(awk -v ms="$grab_wait" 'BEGIN { print 3 * ms / 1000 }')"
context_menu 200 200
sleep "$(awk -v ms="$grab_wait" 'BEGIN { print 2 * ms / 1000 }')"
check "a menu asked for while another client keeps the pointer has closed, twice its wait on" \
    test "$(menus_open)" = 0
wait "$grabber"
check "and stays closed once it is free" test "$(menus_open)" = 0
check "then the menu's layout comes back" answers

# Another client forges, to the program alone, the signal only the bus's daemon sends when a name
# changes hands: the watcher gone.
watcher_owner=$(bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetNameOwner org.kde.StatusNotifierWatcher | grep -oE ':[0-9.]+')
gdbus emit --session --dest "$ITEM" --object-path /org/freedesktop/DBus \
    --signal org.freedesktop.DBus.NameOwnerChanged -- org.kde.StatusNotifierWatcher "$watcher_owner" ""
require "the program has heard it" pinged "$program"
check "a forged NameOwnerChanged saying the watcher has gone: the icon stays the watcher's item" \
    eval 'still_registered && ! has_tray_icon'

# The bus goes away and another starts in its place, with a watcher and its host.
stop "$watcher"
kill "$DESKTOP_BUS_PID"
check "without the bus the icon is an XEmbed icon" wait_until 50 has_tray_icon
desktop_bus "$DESKTOP_DIR/bus"
start_watcher
check "a new bus in its place gets the item again" wait_until 100 registered "$program"
ITEM=$(item_of "$program")
check "and the XEmbed icon goes" wait_until 50 eval '! has_tray_icon'
check "and the menu's layout comes back" answers
check "and a close request ends the program" closes

# A watcher that never answers the item's registration.
stop "$watcher"
require "the watcher is gone" wait_until 50 eval '! desktop_watcher_runs'
start_watcher silent
start_program
program=$STARTED
check "a watcher that never answers the registration: the icon is an XEmbed icon within five seconds" \
    wait_until 50 has_tray_icon
check "and a close request ends the program" closes

# A watcher that has its name, and its host, three seconds before its object: the program's first
# question fails, and no signal comes later to tell of the host.
stop "$watcher"
require "the watcher is gone" wait_until 50 eval '! desktop_watcher_runs'
start_watcher late
start_program
program=$STARTED
check "a watcher whose object comes late gets the item once it is there" wait_until 100 registered "$program"
check "and the XEmbed icon goes" wait_until 50 eval '! has_tray_icon'
check "and a close request ends the program" closes
finish
