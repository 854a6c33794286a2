#!/bin/bash
# KDE Plasma on X11 (kwin_x11, plasmashell with its default panel and system tray, kded5's
# StatusNotifierWatcher). Its watcher goes on saying it has a host after plasmashell has ended: the
# program follows the hosts' own names on the bus, so that its hidden readout shows itself once no
# host is left, and the item goes back to a shell that starts again. With the watcher unloaded and
# xembedsniproxy running, which embeds XEmbed icons out of sight for a watcher that is not there, the
# icon counts as in no tray and the readout shows itself too.
source "$(dirname "$0")/lib.sh"
: "${VELMORA3_BUILD:?the build folder of the program under test}"

desktop_start 1280x800 none
desktop_bus
cmake --install "$VELMORA3_BUILD" --prefix "$DESKTOP_DIR/usr" >/dev/null
export XDG_DATA_DIRS=$DESKTOP_DIR/usr/share:/usr/share QT_QPA_PLATFORM=xcb
desktop_spawn kwin kwin_x11
host_names() { bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.ListNames | grep -o "org.kde.StatusNotifierHost-[0-9]*"; }
start_shell() {
    desktop_spawn plasmashell plasmashell
    shell=$DESKTOP_SPAWNED
    require "plasmashell's tray is a host on the bus" wait_until 300 eval '[ -n "$(host_names)" ]'
}
# waited_hidden: the readout, shown now, waited hidden no less than a tray's grace after $mark, less
# the tick in which it learnt of it.
waited_hidden() { came_after_mark $((TRAY_GRACE_S - TICK_MS / 1000)); }
start_shell
# kded5, which the bus starts, loads the watcher as a Plasma session's start asks it to.
kded() { qdbus org.kde.kded5 /kded "org.kde.kded5.$1" statusnotifierwatcher >/dev/null; }
require "kded5 loads the watcher" kded loadModule
require "the watcher runs" wait_until 100 desktop_watcher_runs

start_program
program=$STARTED
check "the item registers with kded5's watcher" wait_until 100 registered "$program"
check "the readout is hidden" hidden "$program"

mark=$EPOCHREALTIME
kill "$shell"
wait "$shell" 2>/dev/null
check "plasmashell ended: no host's name is left on the bus" wait_until 50 eval '[ -z "$(host_names)" ]'
check "while the watcher still says it has a host" eval \
    "bus --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered | grep -q true"
check "with no host, it shows itself in the end" wait_until $(((TRAY_GRACE_S + 20) * 10)) shown "$program"
check "after waiting hidden for one ($(since_mark) s)" waited_hidden
start_shell
check "plasmashell started again: the item is in its tray" wait_until 150 registered "$program"
readout=$(readout_of "$program")
check "and the readout can be hidden again from its menu" eval \
    "bus --dest \$(item_of $program) --object-path /MenuBar --method com.canonical.dbusmenu.Event 1 \"'clicked'\" '<0>' 0 >/dev/null && wait_until 50 hidden $program"
"$X11_DRIVER" close "$(leader_of "$program")"
check "a close request ends the program" ended_with "$program" 0

# The watcher unloaded, xembedsniproxy running: it takes XEmbed icons into containers nobody sees.
require "kded5 unloads the watcher" kded unloadModule
require "the watcher is gone" wait_until 50 eval '! desktop_watcher_runs'
desktop_spawn xembedsniproxy xembedsniproxy
require "xembedsniproxy takes the tray selection" wait_until 100 "$X11_DRIVER" tray
mark=$EPOCHREALTIME
start_program
program=$STARTED
check "with only xembedsniproxy, the icon goes to it" wait_until 50 eval '[ -n "$(tray_icon)" ] || xwininfo -root -tree | grep -q "Velmora Mini 3"'
check "its icon in no tray that shows it, it shows itself in the end" wait_until $(((TRAY_GRACE_S + 20) * 10)) shown "$program"
check "after waiting hidden for one ($(since_mark) s)" waited_hidden
start_program
check "and a second start gives way to it, the readout still shown" eval "ended_with $STARTED 0 && shown $program"
finish
