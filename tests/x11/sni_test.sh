#!/bin/bash
# The icon as a StatusNotifierItem, in real hosts on a private session bus: XFCE's panel (its
# status tray) and lxqt-panel. In each the item registers with the watcher and reads back, its icon
# shows (the package's files installed as on a user's system, so that hosts find its icon by name),
# a click toggles the readout, the host's own menu runs the program's commands, and the host
# killed and started again five times gets the icon back. Beside XFCE's panel each method of the
# exported menu is called as hosts call it. A watcher that appears after the start
# takes the icon from an XEmbed tray; a session bus that goes away leaves the icon in the XEmbed
# tray, without a word.
source "$(dirname "$0")/lib.sh"
: "${VELMORA3_BUILD:?the build folder of the program under test}"

desktop_start 1024x768
desktop_bus
cmake --install "$VELMORA3_BUILD" --prefix "$DESKTOP_DIR/usr" >/dev/null
export XDG_DATA_DIRS=$DESKTOP_DIR/usr/share:/usr/share
mkdir -p "$XDG_CONFIG_HOME/lxqt"
cp /usr/share/lxqt/panel.conf "$XDG_CONFIG_HOME/lxqt/panel.conf"
# The bus's messages, one a line, for what hosts have asked the item and had answered; it watches
# once it has given up its own name.
dbus-monitor --session --profile >"$DESKTOP_DIR/bus.log" 2>&1 &
STARTED_PIDS+=($!)
require "the bus is watched" wait_until 50 grep -q NameLost "$DESKTOP_DIR/bus.log"
entry=$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop

stop_program() { "$X11_DRIVER" close "$(leader_of "$1")" && ended_with "$1" 0; }
property() {
    bus --dest "$ITEM" --object-path /StatusNotifierItem --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierItem "$1"
}
# start_with_item: starts the program and waits for its item, and for the host to show its icon.
start_with_item() {
    start_program
    program=$STARTED
    check "$host: the item registers with the watcher" wait_until 100 registered "$program"
    ITEM=$(item_of "$program")
    require "the host shows the icon" wait_until 100 shows_face "${strip[@]}"
}
host_windows() { "$X11_DRIVER" viewable; }
# has_layout: the item has been asked for its menu's layout, and has answered each ask.
has_layout() {
    awk -F'\t' -v item="$ITEM" '
        $1 == "mc" && $5 == item && $8 == "GetLayout" { asked[$4 " " $3] = 1; pending++ }
        ($1 == "mr" || $1 == "err") && $4 == item && asked[$5 " " $6] == 1 { asked[$5 " " $6] = 2; pending--; answered++ }
        END { exit !(answered && pending == 0) }' "$DESKTOP_DIR/bus.log"
}
# host_menu_key KEY: opens the host's own menu on the icon and, once it is up (one more window on
# the screen), presses the item's mnemonic.
host_menu_key() {
    local face before
    # The host fills its menu as it opens it, from the item's layout: once it has that, and again
    # once it has what it may have asked for meanwhile.
    wait_until 100 has_layout || echo "  the host has had no answer to an ask for the menu's layout"
    face=($(face_in "${strip[@]}"))
    before=$(host_windows)
    xdotool mousemove "${face[@]}" click 3
    wait_until 100 eval '[ "$(host_windows)" -gt "$before" ]' || echo "  the host's menu did not open"
    wait_until 100 has_layout || echo "  the host's asks for the layout, the menu open, went unanswered"
    xdotool key "$1"
}

check_host() {
    host=$1
    shift
    strip=("$@") # where the host's panel is
    start_with_item
    check "$host: with no XEmbed icon beside it" eval '! has_tray_icon'
    check "$host: its icon shows in the panel" wait_until 50 shows_face "${strip[@]}"
    shot=${SCREENSHOTS:-$DESKTOP_DIR}/sni-$host.png
    desktop_screenshot "$shot"
    check "$host: a screenshot shows its face in the panel" shows_face "${strip[@]}" "$shot"
    face=($(face_in "${strip[@]}"))
    xdotool mousemove "${face[@]}" click 1
    check "$host: a click shows the readout" wait_until 50 shown "$program"
    # A click of its own, not the second of a double click.
    past_double_click
    xdotool mousemove "${face[@]}" click 1
    check "$host: a second click hides it" wait_until 50 hidden "$program"
    xdotool mousemove 500 400

    host_menu_key a
    check "$host: About in the host's menu shows the About box" wait_until 50 about_open "$program"
    require "the About box has the keyboard" wait_until 50 about_focused "$program"
    xdotool key Return
    require "the About box is closed" wait_until 50 eval '! about_open $program'
    host_menu_key e
    check "$host: Exit in the host's menu ends the program" ended_with "$program" 0
    check "$host: and keeps the autostart entry" test -f "$entry"
    start_with_item
    host_menu_key d
    check "$host: Disable in the host's menu ends the program" ended_with "$program" 0
    check "$host: and removes the autostart entry" test ! -e "$entry"
}

restart_host() {
    kill "$DESKTOP_HOST_PID" && wait "$DESKTOP_HOST_PID"
    require "the watcher is gone" wait_until 50 eval '! desktop_watcher_runs'
    desktop_watcher_host "$@"
}

# XFCE's panel, whose status tray takes XEmbed icons too; the item is preferred.
desktop_watcher_host xfce4-panel xfce4-panel
strip=(0 30)
host=xfce4-panel
start_with_item
check "the item reads back: Id, Title, Category, Status, IconName" test \
    "$(for p in Id Title Category Status IconName; do property $p; done | tr '\n' ' ')" = \
    "(<'velmora3'>,) (<'Velmora Mini 3'>,) (<'ApplicationStatus'>,) (<'Active'>,) (<'velmora3'>,) "
check "its tip is the program's name, and under it when the system started" \
    eval 'tip=$(property ToolTip) && [[ "$tip" == *"'"'"'Velmora Mini 3'"'"', '"'"'Up since "* ]] && says_up_since "$tip"' ||
    echo "  tip: $(property ToolTip)"
check "it is no menu itself, and its menu is exported at /MenuBar" test \
    "$(property ItemIsMenu) $(property Menu)" = "(<false>,) (<objectpath '/MenuBar'>,)"
check "its pixmaps are the clock face at 16 to 64 pixels" test "$(property IconPixmap |
    grep -o '([0-9]*, [0-9]*, \[' | tr -dc '0-9,\n' | tr '\n' ' ')" = "16,16, 22,22, 24,24, 32,32, 48,48, 64,64, "
check "the menu's layout: the four commands with their mnemonics, the separator, Exit's Alt+F4" test \
    "$(bus --dest "$ITEM" --object-path /MenuBar --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]')" = \
    "(uint32 1, (0, {'children-display': <'submenu'>}, [<(1, {'label': <'_Show/Hide'>}, @av [])>, <(2, {'label': <'_About'>}, @av [])>, <(3, {'type': <'separator'>}, @av [])>, <(4, {'label': <'_Disable'>}, @av [])>, <(5, {'label': <'_Exit'>, 'shortcut': <[['Alt', 'F4']]>}, @av [])>]))"
# The menu's other methods, called as hosts call them (each argument without spaces), and their
# answers; an error answers nothing. None of these runs a command.
while IFS='|' read -r method arguments answer; do
    check "the menu's $method $arguments answers ${answer:-with an error}" test "$(bus --dest "$ITEM" \
        --object-path /MenuBar --method "com.canonical.dbusmenu.$method" -- $arguments)" = "$answer"
done <<'END'
GetProperty|5 label|(<'_Exit'>,)
GetProperty|5 shortcut|(<[['Alt', 'F4']]>,)
GetProperty|3 label|
GetProperty|6 label|
GetGroupProperties|[5,1,5] ['label']|([(1, {'label': <'_Show/Hide'>}), (5, {'label': <'_Exit'>})],)
GetGroupProperties|[3,9] []|([(3, {'type': <'separator'>})],)
Event|9 'clicked' <0> 0|
Event|0 'opened' <0> 0|()
EventGroup|[(9,'clicked',<0>,0),(0,'opened',<0>,0)]|([9],)
AboutToShow|0|(false,)
AboutToShowGroup|[0,1]|(@ai [], @ai [])
END
check "a close request ends it" stop_program "$program"
check_host xfce4-panel 0 30

start_with_item
restarts=0
for _ in $(seq 5); do
    restart_host xfce4-panel xfce4-panel
    wait_until 150 registered "$program" && wait_until 150 shows_face 0 30 && restarts=$((restarts + 1))
done
check "xfce4-panel killed and started again five times: the icon is back each time ($restarts)" test "$restarts" = 5

check "after the restarts a close request still ends it" stop_program "$program"
kill "$DESKTOP_HOST_PID" && wait "$DESKTOP_HOST_PID"
require "the watcher is gone" wait_until 50 eval '! desktop_watcher_runs'

# lxqt-panel (Qt), at the bottom, with its status tray and without its XEmbed tray.
sed -i 's/^plugins=.*/plugins=desktopswitch,statusnotifier/' "$XDG_CONFIG_HOME/lxqt/panel.conf"
desktop_watcher_host lxqt-panel lxqt-panel
check_host lxqt-panel 728 40
kill "$DESKTOP_HOST_PID" && wait "$DESKTOP_HOST_PID"
require "the watcher is gone" wait_until 50 eval '! desktop_watcher_runs'

# Run from its build tree, where no icon theme the session sees has its icon: the item names none,
# and lxqt-panel, which takes a name over the pixmaps, draws its face from them.
installed_data=$XDG_DATA_DIRS
export XDG_DATA_DIRS=/usr/share
desktop_watcher_host lxqt-panel lxqt-panel
start_program
program=$STARTED
require "from the build tree: the item registers" wait_until 100 registered "$program"
ITEM=$(item_of "$program")
check "from the build tree: the item names no icon" test "$(property IconName)" = "(<''>,)"
check "from the build tree: lxqt-panel draws its face" wait_until 100 shows_face 728 40
stop_program "$program"
kill "$DESKTOP_HOST_PID" && wait "$DESKTOP_HOST_PID"
require "the watcher is gone" wait_until 50 eval '! desktop_watcher_runs'
export XDG_DATA_DIRS=$installed_data

# A watcher that comes after the start takes the icon from the XEmbed tray.
desktop_panel "$(desktop_panel_config top 30)"
start_program
program=$STARTED
check "with tint2 alone the icon is an XEmbed icon" wait_until 50 has_tray_icon
desktop_watcher_host lxqt-panel lxqt-panel
host="a watcher that appears later"
check "a watcher that appears later gets the item" wait_until 50 registered "$program"
check "and the XEmbed icon goes" wait_until 50 eval '! has_tray_icon'

# An XEmbed tray that comes while the watcher holds the item (tint2 started again) leaves the item
# where it is: it registers no second time.
dbus-monitor --session "type='method_call',interface='org.kde.StatusNotifierWatcher',member='RegisterStatusNotifierItem'" \
    >"$DESKTOP_DIR/registrations" 2>&1 &
monitor=$!
STARTED_PIDS+=("$monitor")
require "the bus's monitor listens" wait_until 50 grep -q NameAcquired "$DESKTOP_DIR/registrations"
tray_config=$(desktop_panel_config top 30)
desktop_panel_stop
desktop_panel "$tray_config"
# The program takes a tray's announcement at its next turn, and would register at once: two of its
# ticks show that it does not.
sleep $((2 * TICK_MS / 1000))
kill "$monitor" && wait "$monitor" 2>/dev/null
check "a tray that comes while the watcher holds the item leaves it there" \
    eval '! grep -q RegisterStatusNotifierItem "$DESKTOP_DIR/registrations" && registered $program && ! has_tray_icon'

# The session bus goes: the icon goes back to the XEmbed tray, without a word.
kill "$DESKTOP_BUS_PID"
check "without the session bus the icon is an XEmbed icon again" wait_until 50 has_tray_icon
check "and no error box came up" test -z "$(mapped_windows_of "$program")"
check "and the program runs on" running "$program"
finish
