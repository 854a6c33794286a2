#!/bin/bash
# Tray hosts that take the icon without keeping it, beside a panel with no tray of its own: a tray
# manager that never embeds the icon, one that embeds it and destroys its socket a second later, and
# one that embeds it and a second later gives it back to the root.
# One that gives the icon a new size a thousand times a second leaves the program most of its time
# and a second start its hand-over.
# The icon counts as in a tray only while a host holds it: the readout, hidden at start, shows
# itself once the icon has been in no tray for ten seconds and cannot be hidden then, and a host
# that dropped the icon is not asked again and again. A StatusNotifierWatcher with no host gets no
# item: the icon is an XEmbed one until a host registers with the watcher.
source "$(dirname "$0")/lib.sh"
: "${FAKE_WATCHER:?the host-less StatusNotifierWatcher}"

# fake_tray ignore|drop|resize: starts the driver's tray manager (PID in $tray; its log, a line per dock
# request, in $tray_log) and waits until it has the tray selection.
fake_tray() {
    tray_log=$DESKTOP_DIR/fake-tray-$1.log
    "$X11_DRIVER" fake-tray "$1" >"$tray_log" &
    tray=$!
    STARTED_PIDS+=("$tray")
    require "the fake tray manager ($1) takes the tray selection" wait_until 50 "$X11_DRIVER" tray
}
dock_requests() { grep -c '^dock ' "$tray_log"; }
asked() { [ "$(dock_requests)" -ge 1 ]; }
# stop PID: ends a process this test started and waits for it.
stop() { kill "$1" && wait "$1"; }
# from_mark SECONDS: sleeps until that long after $mark (an $EPOCHREALTIME).
from_mark() { sleep "$(awk "BEGIN { d = $mark + $1 - $EPOCHREALTIME; print (d > 0 ? d : 0) }")"; }
# shows_after_grace WHAT: the readout shows itself in the end, and no sooner than a tray's grace after
# $mark (taken before its icon went), less the tick in which the program learnt of the loss.
shows_after_grace() {
    check "$1: the readout shows itself in the end" wait_until $(((TRAY_GRACE_S + 20) * 10)) shown "$program"
    check "$1: after waiting hidden for a tray ($(since_mark) s)" came_after_mark $((TRAY_GRACE_S - TICK_MS / 1000))
}

# never_embeds: a tray manager that takes dock requests and never embeds: the icon is in no tray.
never_embeds() {
    start_program
    program=$STARTED
    check "a tray manager that never embeds: the dock request reaches it" wait_until 50 asked
    check "for an icon of the design size, 24 by 24 at 96 dpi, where the tray says no size" \
        grep -q '^dock 0x[0-9a-f]* 24x24$' "$tray_log"
    check "the readout shows itself in the end" wait_until $(((TRAY_GRACE_S + 20) * 10)) shown "$program"
    check "after waiting hidden for a tray ($(age_of "$program") s)" came_after "$program" "$TRAY_GRACE_S"
    shown "$program" || return
    readout=$(readout_of "$program")
    read -r _ _ width height <<<"$(geometry_of "$readout")"
    xdotool mousemove $((800 - width + 5)) $((600 - 30 - height + 5)) click 3
    require "the menu is open" wait_until 50 menu_open "$program"
    xdotool key s
    require "the menu is closed" wait_until 50 eval '! menu_open $program'
    # A tick after each (a new second drawn on the readout), the program has acted on it.
    check "Show/Hide from its menu keeps it shown" ticked "$program"
    xdotool windowminimize "$readout"
    check "and so does a minimise request" ticked "$program"
}

# drops: a tray manager that embeds the icon and destroys its socket, icon and all, a second later.
drops() {
    start_program
    program=$STARTED
    require "the dock request reaches the dropping tray manager" wait_until 50 asked
    mark=$EPOCHREALTIME
    check "a tray manager that drops the icon: it shows a moment, embedded" wait_until 9 has_tray_icon
    check "with the readout hidden" hidden "$program"
    check "then it goes with its socket" wait_until 30 eval '! has_tray_icon'
    check "and its picture with it, without an X error" eval '! grep "X error" "$STARTED_LOG"'
    shows_after_grace "the icon dropped"
    from_mark 15
    check "over 15 s the program asked that tray manager at most twice ($(dock_requests))" \
        test "$(dock_requests)" -le 2
    stop "$tray"
    require "the fake tray manager is gone" wait_until 50 eval '! "$X11_DRIVER" tray'
    desktop_panel_stop
    desktop_panel
    check "a real tray host that starts then gets the icon" wait_until 50 has_tray_icon
    check "and the readout stays shown" shown "$program"
    has_tray_icon && shown "$program" || return
    click_icon 2
    check "and, held there, the readout can be hidden with a double click" wait_until 50 hidden "$program"
}

# gives_back: a tray manager that embeds the icon and a second later gives it back to the root, as a
# host does that lets go of an icon and runs on.
gives_back() {
    start_program
    program=$STARTED
    require "the dock request reaches the tray manager that gives icons back" wait_until 50 asked
    mark=$EPOCHREALTIME
    check "a tray manager that gives the icon back: it shows a moment, embedded" wait_until 9 has_tray_icon
    check "then it is back on the root, unmapped" wait_until 30 eval '! has_tray_icon'
    shows_after_grace "the icon given back"
}

# cpu_ticks PID: the CPU time the process has had, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# resizes: a tray manager that embeds the icon and resizes it at random without pause.
resizes() {
    start_program
    program=$STARTED
    require "the dock request reaches the resizing tray manager" wait_until 50 asked
    require "the icon is embedded" wait_until 50 has_tray_icon
    local before used
    before=$(cpu_ticks "$program")
    sleep 5
    used=$(($(cpu_ticks "$program") - before))
    check "resized a thousand times a second, the program takes a fifth of a core at most ($used ticks of $((5 * $(getconf CLK_TCK))) in 5 s)" \
        test "$used" -le "$(getconf CLK_TCK)"
    start_program
    check "and a second start hands over to it and ends with exit code 0" ended_with "$STARTED" 0
}

# show_hide: chooses Show/Hide in the item's menu, as a host does when its user picks it.
show_hide() {
    bus --dest "$(item_of "$program")" --object-path /MenuBar --method com.canonical.dbusmenu.Event \
        1 "'clicked'" '<0>' 0 >/dev/null
}

# hostless_watcher: a StatusNotifierWatcher without a host, beside tint2's tray.
hostless_watcher() {
    start_program
    program=$STARTED
    check "a watcher with no host: the icon is an XEmbed icon in the tray" wait_until 50 has_tray_icon
    check "and no item is registered with the watcher" eval '! registered $program'
    # The same signal from another connection than the watcher's tells of no host.
    gdbus emit --session --object-path /StatusNotifierWatcher \
        --signal org.kde.StatusNotifierWatcher.StatusNotifierHostRegistered
    require "the program has heard it" pinged "$program"
    check "a host signal sent by another than the watcher changes nothing" \
        eval 'has_tray_icon && ! registered $program'
    kill -USR1 "$watcher"
    check "once a host registers with the watcher, the item registers with it" \
        wait_until 50 registered "$program"
    check "and the XEmbed icon goes" wait_until 50 eval '! has_tray_icon'
    registered "$program" || return
    # Held by a host, the item lets the readout hide again.
    show_hide
    check "Show/Hide from the host's menu shows the readout" wait_until 50 shown "$program"
    show_hide
    check "and hides it again" wait_until 50 hidden "$program"
}

desktop_start 800x600
no_tray=$(desktop_panel_config bottom 30)
sed -i 's/^panel_items = .*/panel_items = LTC/' "$no_tray"
desktop_panel "$no_tray"
fake_tray ignore
never_embeds
stop "$program"
stop "$tray"
require "the fake tray manager is gone" wait_until 50 eval '! "$X11_DRIVER" tray'

fake_tray drop
drops
stop "$program"
desktop_panel_stop
desktop_panel "$no_tray"
fake_tray give-back
gives_back
stop "$program"
stop "$tray"

desktop_panel_stop
require "tint2's tray is gone" wait_until 50 eval '! "$X11_DRIVER" tray'
fake_tray resize
resizes
stop "$program"
stop "$tray"
require "the fake tray manager is gone" wait_until 50 eval '! "$X11_DRIVER" tray'
desktop_panel

# tint2 with its tray runs from here on.
desktop_bus
"$FAKE_WATCHER" >"$DESKTOP_DIR/fake-watcher.log" 2>&1 &
watcher=$!
STARTED_PIDS+=("$watcher")
require "the fake watcher owns the watcher's name" wait_until 50 desktop_watcher_runs
hostless_watcher
finish
