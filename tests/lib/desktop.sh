# A throwaway X desktop: Xvfb on a free display, openbox (or i3 with i3bar), and optionally tint2
# (a panel with a tray). Source this file, then:
#   desktop_start [WIDTHxHEIGHT [WM]]  starts Xvfb and openbox (WM i3: i3 and i3bar; needs
#                                  $X11_DRIVER to wait for the bar's tray; WM none: no window
#                                  manager, for the test to start its own), exports DISPLAY, HOME,
#                                  XDG_* into a fresh folder ($DESKTOP_DIR)
#   desktop_wm_restart             ends the window manager and starts it again
#   desktop_i3_restart             restarts i3 in place, as its user does, which starts a new i3bar
#   desktop_second_display         starts one more bare X server; its name is in $SECOND_DISPLAY
#   desktop_panel [TINT2RC]        starts tint2 (the stock config unless one is given); needs
#                                  $X11_DRIVER (tests/x11/x11_driver) to wait for its tray
#   desktop_bus [SOCKET]           starts a private session bus, exports DBUS_SESSION_BUS_ADDRESS
#                                  (its PID in $DESKTOP_BUS_PID); at SOCKET, the address names only
#                                  the socket, so that clients may connect to the next bus there
#   desktop_host NAME COMMAND...   starts another panel (xfce4-panel, trayer) and waits for its tray
#   desktop_watcher_host NAME COMMAND...  starts a panel and waits for its StatusNotifierWatcher
#   desktop_mate_panel             starts mate-panel (default layout; on the session bus, or on a
#                                  bus of its own) and waits for its tray
#   desktop_stop                   stops every process these started, by PID, and removes the folder
# Processes are stopped by the PIDs recorded here, never by name.

DESKTOP_PIDS=()

# desktop_wait_for CONDITION TIMEOUT-IN-TENTHS: evaluates the condition every tenth of a second
# until it holds, for that many tenths at most.
desktop_wait_for() {
    local tries=$2
    until eval "$1"; do
        ((tries-- > 0)) || return 1
        sleep 0.1
    done
}

# desktop__settled COMMAND TIMEOUT-IN-TENTHS: waits until the command's output has stayed the same
# for half a second.
desktop__settled() {
    local tries=$2 same=0 last now
    last=$(eval "$1")
    while ((same < 5)); do
        ((tries-- > 0)) || return 1
        sleep 0.1
        now=$(eval "$1")
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
        last=$now
    done
}

desktop_start() {
    local geometry=${1:-1024x768}
    DESKTOP_WM=${2:-openbox}
    DESKTOP_DIR=$(mktemp -d "${TMPDIR:-/tmp}/velmora3-desktop.XXXXXX")
    mkdir -p "$DESKTOP_DIR/home" "$DESKTOP_DIR/config" "$DESKTOP_DIR/runtime"
    chmod 700 "$DESKTOP_DIR/runtime"
    export HOME=$DESKTOP_DIR/home XDG_CONFIG_HOME=$DESKTOP_DIR/config XDG_RUNTIME_DIR=$DESKTOP_DIR/runtime
    # Nothing of the user's own session: no Wayland, no session bus (desktop_bus starts one).
    unset XDG_SESSION_TYPE WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
    # GTK panels would have the bus start an accessibility bus and registry, outside our PIDs.
    export NO_AT_BRIDGE=1

    desktop__xvfb "$geometry" display || return 1
    export DISPLAY=:$(cat "$DESKTOP_DIR/display")
    # A desktop's colour rather than black, for screenshots people look at.
    xsetroot -solid '#3b6e8f'

    desktop__window_manager || return 1

    # Should this shell be killed before desktop_stop (a test runner's timeout), a watchdog in a
    # session of its own stops the desktop's processes once the shell is gone.
    # (A shell killed but not yet reaped is a zombie: gone all the same.)
    setsid bash -c 'while [ "$(sed "s/.*) //" /proc/$0/stat 2>/dev/null | cut -c1)" ] &&
                          [ "$(sed "s/.*) //" /proc/$0/stat 2>/dev/null | cut -c1)" != Z ]; do sleep 1; done
                    kill $(cat "$1") 2>/dev/null; sleep 3; kill -KILL $(cat "$1") 2>/dev/null; rm -rf "$2" "$1"' \
        "$$" "$DESKTOP_DIR.pids" "$DESKTOP_DIR" </dev/null >/dev/null 2>&1 &
    DESKTOP_WATCHDOG=$!
}

# desktop__xvfb WIDTHxHEIGHT NAME: starts an X server on a free display; its number goes to
# $DESKTOP_DIR/NAME.
desktop__xvfb() {
    local number=$DESKTOP_DIR/$2
    # DESKTOP_XVFB_SCREENS: more screens (and +xinerama) for the desktop's own server.
    Xvfb -displayfd 3 -screen 0 "${1}x24" ${DESKTOP_XVFB_SCREENS:-} -nolisten tcp -noreset 3>"$number" >"$number.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    desktop__record
    desktop_wait_for '[ -s "$number" ]' 100 || { echo "Xvfb did not start" >&2; return 1; }
}

# desktop_second_display [WIDTHxHEIGHT]: starts one more X server, bare (no window manager) and
# stopped with the desktop; its name is in $SECOND_DISPLAY.
desktop_second_display() {
    desktop__xvfb "${1:-640x480}" display2 || return 1
    SECOND_DISPLAY=:$(cat "$DESKTOP_DIR/display2")
}

desktop__record() { echo "${DESKTOP_PIDS[*]}" >"$DESKTOP_DIR.pids"; }

# desktop__forget PID: drops a process that has ended from the ones desktop_stop ends.
desktop__forget() {
    local pid kept=()
    for pid in "${DESKTOP_PIDS[@]}"; do
        [ "$pid" = "$1" ] || kept+=("$pid")
    done
    DESKTOP_PIDS=("${kept[@]}")
    desktop__record
}

# desktop__running PID: the process exists and has not ended (one that ended but is not yet waited
# for is a zombie: gone all the same).
desktop__running() {
    [ -r "/proc/$1/stat" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)" != Z ]
}

# desktop__end PID: ends a process this file started, by its PID, killing it if it does not go.
desktop__end() {
    local tries=50
    kill "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
    while desktop__running "$1" && ((tries-- > 0)); do
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

desktop__window_manager() {
    [ "$DESKTOP_WM" = none ] && return
    [ "$DESKTOP_WM" = i3 ] && { desktop__i3; return; }
    # Windows mapped before the window manager is ready may never map: wait for its startup hook.
    rm -f "$DESKTOP_DIR/openbox-ready"
    openbox --startup "touch $DESKTOP_DIR/openbox-ready" >>"$DESKTOP_DIR/openbox.log" 2>&1 &
    DESKTOP_WM_PID=$!
    DESKTOP_PIDS+=($!)
    desktop__record
    desktop_wait_for '[ -e "$DESKTOP_DIR/openbox-ready" ]' 100 || { echo "openbox did not start" >&2; return 1; }
}

# desktop_wm_restart: ends the window manager and starts it again, as a user's restart does.
desktop_wm_restart() {
    kill "$DESKTOP_WM_PID" 2>/dev/null || true
    wait "$DESKTOP_WM_PID" 2>/dev/null || true
    desktop__forget "$DESKTOP_WM_PID"
    desktop__window_manager
}

# desktop__i3: starts i3 with the desktop's own config ($XDG_CONFIG_HOME/i3/config, written on the
# first start; a test may change it and call desktop_i3_restart) and waits for its bar's tray.
desktop__i3() {
    local config=$XDG_CONFIG_HOME/i3/config
    [ -e "$config" ] || desktop__i3_config "$config"
    desktop__i3_checked || return 1
    # Xvfb's one output is not primary until told, and the bar puts its tray on the primary one.
    xrandr --output "$(xrandr | awk '/ connected/ { print $1; exit }')" --primary
    i3 -c "$config" >>"$DESKTOP_DIR/i3.log" 2>&1 &
    DESKTOP_WM_PID=$!
    DESKTOP_PIDS+=($!)
    desktop__record
    desktop__i3bar
}

# desktop__i3_config FILE: writes the desktop's i3 config: a bar at the bottom with its tray. i3
# starts the bar through a script that notes the bar's PID, as the bar is no child of ours.
desktop__i3_config() {
    mkdir -p "$(dirname "$1")"
    cat >"$DESKTOP_DIR/i3bar" <<EOF
#!/bin/sh
echo \$\$ >'$DESKTOP_DIR/i3bar.pid'
exec i3bar "\$@"
EOF
    chmod +x "$DESKTOP_DIR/i3bar"
    # The first line keeps i3 from reading the file as an old-style config.
    cat >"$1" <<EOF
# i3 config file (v4)
font pango:DejaVu Sans 9
bar {
    i3bar_command exec '$DESKTOP_DIR/i3bar'
    tray_output primary
}
EOF
}

# desktop__i3_checked: the desktop's i3 config has no errors. i3 would show one in i3-nagbar, on the
# test's screen: the config is refused instead.
desktop__i3_checked() {
    i3 -C -c "$XDG_CONFIG_HOME/i3/config" >"$DESKTOP_DIR/i3-config.log" 2>&1 ||
        { cat "$DESKTOP_DIR/i3-config.log" >&2; echo "the i3 config has errors" >&2; return 1; }
}

# desktop__i3bar: waits until the bar i3 last started has the tray selection and records its PID;
# the one before it, which i3 ends, is forgotten once it has gone.
desktop__i3bar() {
    local old=${DESKTOP_I3BAR_PID:-} noted=$DESKTOP_DIR/i3bar.pid
    if [ -n "$old" ]; then
        desktop_wait_for '! desktop__running "$old"' 50 ||
            { echo "the old i3bar did not end" >&2; return 1; }
        desktop__forget "$old"
    fi
    desktop_wait_for '[ "$(cat "$noted" 2>/dev/null)" != "$old" ] && "$X11_DRIVER" tray' 100 ||
        { echo "i3bar's tray did not start" >&2; return 1; }
    DESKTOP_I3BAR_PID=$(cat "$noted")
    DESKTOP_PIDS+=("$DESKTOP_I3BAR_PID")
    desktop__record
}

# desktop_i3_restart: restarts i3 in place as its user does (i3-msg restart; the stock config binds
# it to Mod+Shift+r), which ends its bar and starts a new one; waits for the new bar's tray.
desktop_i3_restart() {
    desktop__i3_checked || return 1
    i3-msg restart >/dev/null || return 1
    desktop__i3bar
}

# desktop_panel_config EDGE THICKNESS [STRUT_POLICY]: writes a tint2 config for a panel along
# that edge (bottom, top, left, right) and prints its path. The clock shows the time only: the
# stock date line's width changes with the day and would move the tray beside it.
desktop_panel_config() {
    local position size config=$DESKTOP_DIR/tint2-$1-$2-${3:-follow_size}.rc
    case $1 in
    bottom | top) position="$1 center horizontal" size="100% $2" ;;
    left | right) position="center $1 vertical" size="100% $2" ;;
    esac
    sed -e "s/^panel_position = .*/panel_position = $position/" -e "s/^panel_size = .*/panel_size = $size/" \
        -e "s/^strut_policy = .*/strut_policy = ${3:-follow_size}/" -e "s/^time2_format = .*/time2_format =/" \
        /etc/xdg/tint2/tint2rc >"$config"
    echo "$config"
}

# desktop_panel_stop: stops the panel desktop_panel started.
desktop_panel_stop() {
    [ -n "${DESKTOP_PANEL_PID:-}" ] || return 0
    kill "$DESKTOP_PANEL_PID" 2>/dev/null || true
    wait "$DESKTOP_PANEL_PID" 2>/dev/null || true
    DESKTOP_PANEL_PID=
}

# desktop_panel [CONFIG]: starts tint2, by default as its stock bottom panel, 30 pixels high.
desktop_panel() {
    local config=${1:-$(desktop_panel_config bottom 30)}
    tint2 -c "$config" >"$DESKTOP_DIR/tint2.log" 2>&1 &
    DESKTOP_PANEL_PID=$!
    DESKTOP_PIDS+=($DESKTOP_PANEL_PID)
    desktop__record
    # The panel is up once its window is mapped, and its tray, when it has one, once the tray has
    # taken the tray selection (a moment later: a program started between the two finds no tray).
    desktop_wait_for '[ -n "$(xdotool search --onlyvisible --class tint2 2>/dev/null)" ]' 100 ||
        { echo "tint2 did not start" >&2; return 1; }
    if grep -q '^panel_items = .*S' "$config"; then
        desktop_wait_for '"$X11_DRIVER" tray' 100 || { echo "tint2's tray did not start" >&2; return 1; }
    fi
}

# desktop_bus [SOCKET]: starts a private session bus for the desktop and exports its address. One
# started at a socket path has an address without the bus's own id, which a bus started there again
# after it answers to as well (as a user's bus that the service manager starts again does).
desktop_bus() {
    local address pid
    desktop__bus "${1:-}" || return 1
    DESKTOP_BUS_PID=$pid
    [ -z "${1:-}" ] || address=unix:path=$1
    export DBUS_SESSION_BUS_ADDRESS=$address
}

# desktop__bus [SOCKET]: starts a session bus (at that socket path); its address and PID go to the
# caller's $address and $pid.
desktop__bus() {
    { read -r address && read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
        ${1:+"--address=unix:path=$1"})
    [ -n "$pid" ] || { echo "dbus-daemon did not start" >&2; return 1; }
    DESKTOP_PIDS+=("$pid")
    desktop__record
}

# desktop_spawn NAME COMMAND...: starts a process of the desktop's, its output added to
# $DESKTOP_DIR/NAME.log and its PID in $DESKTOP_SPAWNED; desktop_stop ends it, and so does the
# watchdog should the shell go first.
desktop_spawn() {
    local name=$1
    shift
    "$@" >>"$DESKTOP_DIR/$name.log" 2>&1 &
    DESKTOP_SPAWNED=$!
    DESKTOP_PIDS+=("$DESKTOP_SPAWNED")
    desktop__record
}

# desktop_host NAME COMMAND...: starts a panel other than tint2 (its PID in $DESKTOP_HOST_PID) and
# waits until its tray has taken the tray selection.
desktop_host() {
    desktop_spawn "$@"
    DESKTOP_HOST_PID=$DESKTOP_SPAWNED
    desktop_wait_for '"$X11_DRIVER" tray' 150 || { echo "$1's tray did not start" >&2; return 1; }
}

# desktop_watcher_host NAME COMMAND...: starts a panel whose tray is a StatusNotifierWatcher (PID in
# $DESKTOP_HOST_PID) on the desktop's session bus, and waits until it owns the watcher's name and
# its panel is on the screen (the name may come first).
desktop_watcher_host() {
    desktop_spawn "$@"
    DESKTOP_HOST_PID=$DESKTOP_SPAWNED
    desktop_wait_for 'desktop_watcher_runs && [ -n "$(xdotool search --onlyvisible --pid $DESKTOP_HOST_PID 2>/dev/null)" ]' 150 ||
        { echo "$1's watcher did not start" >&2; return 1; }
}
# Without a session bus gdbus would have dbus-launch start one for the display, outside our PIDs.
desktop_watcher_runs() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] &&
        gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null |
        grep -q true
}

# desktop_mate_panel: starts MATE's panel in its default layout (a top panel with the notification
# area, a bottom one with the window list; PID in $DESKTOP_HOST_PID) and waits for its tray. Its
# applets are programs the bus starts, and without a bus it quits: it runs on the desktop's session
# bus when there is one (desktop_bus), else on a bus of its own that the rest of the desktop does
# not see, and which it runs on again when called again (killed, it takes its applets with it).
desktop_mate_panel() {
    local address=${DBUS_SESSION_BUS_ADDRESS:-${DESKTOP_MATE_BUS:-}} pid
    if [ -z "$address" ]; then
        desktop__bus || return 1
        DESKTOP_MATE_BUS=$address
    fi
    # The applets get this shell's environment (XDG_DATA_DIRS for icons), as in a Debian X session.
    DBUS_SESSION_BUS_ADDRESS=$address dbus-update-activation-environment --all || return 1
    DBUS_SESSION_BUS_ADDRESS=$address desktop_host mate-panel mate-panel || return 1
    # The tray comes up before the panels have taken their applets' sizes: the work area and the
    # notification area's place still change for a moment.
    desktop__settled 'xprop -root _NET_WORKAREA; xwininfo -root -tree | grep -- -applet' 100 ||
        { echo "mate-panel did not settle" >&2; return 1; }
}

desktop_stop() {
    local i
    # Safe under set -e: processes that have ended already are no failure.
    if [ -n "${DESKTOP_WATCHDOG:-}" ]; then
        kill -KILL "$DESKTOP_WATCHDOG" 2>/dev/null || true
        wait "$DESKTOP_WATCHDOG" 2>/dev/null || true
    fi
    DESKTOP_WATCHDOG=
    # The last started first, each gone before the next (the X server last): a client that loses
    # its X server while it quits may hang, so one that outstays its five seconds is killed.
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        desktop__end "${DESKTOP_PIDS[i]}"
    done
    DESKTOP_PIDS=()
    DESKTOP_I3BAR_PID= DESKTOP_MATE_BUS=
    if [ -n "${DESKTOP_DIR:-}" ]; then
        rm -rf "$DESKTOP_DIR" "$DESKTOP_DIR.pids"
    fi
    DESKTOP_DIR=
}

# Saves a screenshot of the whole screen as PNG.
desktop_screenshot() {
    import -window root "$1"
}
