# A throwaway X desktop: Xvfb on a free display, openbox, and optionally tint2 (a panel with a
# tray). Source this file, then:
#   desktop_start [WIDTHxHEIGHT]   starts Xvfb and openbox, exports DISPLAY, HOME, XDG_* into a
#                                  fresh folder ($DESKTOP_DIR)
#   desktop_wm_restart             ends openbox and starts it again
#   desktop_second_display         starts one more bare X server; its name is in $SECOND_DISPLAY
#   desktop_panel [TINT2RC]        starts tint2 (the stock config unless one is given); needs
#                                  $X11_DRIVER (tests/x11/x11_driver) to wait for its tray
#   desktop_bus                    starts a private session bus, exports DBUS_SESSION_BUS_ADDRESS
#                                  (its PID in $DESKTOP_BUS_PID)
#   desktop_host NAME COMMAND...   starts another panel (xfce4-panel, trayer) and waits for its tray
#   desktop_watcher_host NAME COMMAND...  starts a panel and waits for its StatusNotifierWatcher
#   desktop_stop                   stops every process these started, by PID, and removes the folder
# Processes are stopped by the PIDs recorded here, never by name.

DESKTOP_PIDS=()

desktop__wait_for() { # condition timeout-in-tenths
    local tries=$2
    until eval "$1"; do
        ((tries-- > 0)) || return 1
        sleep 0.1
    done
}

desktop_start() {
    local geometry=${1:-1024x768}
    DESKTOP_DIR=$(mktemp -d "${TMPDIR:-/tmp}/velmora3-desktop.XXXXXX")
    mkdir -p "$DESKTOP_DIR/home" "$DESKTOP_DIR/config" "$DESKTOP_DIR/runtime"
    chmod 700 "$DESKTOP_DIR/runtime"
    export HOME=$DESKTOP_DIR/home XDG_CONFIG_HOME=$DESKTOP_DIR/config XDG_RUNTIME_DIR=$DESKTOP_DIR/runtime
    # Nothing of the user's own session: no Wayland, no session bus (desktop_bus starts one).
    unset XDG_SESSION_TYPE WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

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
    desktop__wait_for '[ -s "$number" ]' 100 || { echo "Xvfb did not start" >&2; return 1; }
}

# desktop_second_display [WIDTHxHEIGHT]: starts one more X server, bare (no window manager) and
# stopped with the desktop; its name is in $SECOND_DISPLAY.
desktop_second_display() {
    desktop__xvfb "${1:-640x480}" display2 || return 1
    SECOND_DISPLAY=:$(cat "$DESKTOP_DIR/display2")
}

desktop__record() { echo "${DESKTOP_PIDS[*]}" >"$DESKTOP_DIR.pids"; }

# desktop__end PID: ends a process this file started, by its PID, killing it if it does not go.
desktop__end() {
    local tries=50
    kill "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
    # A process that has ended but is not yet waited for is a zombie: gone all the same.
    while [ -r "/proc/$1/stat" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)" != Z ] &&
        ((tries-- > 0)); do
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

desktop__window_manager() {
    # Windows mapped before the window manager is ready may never map: wait for its startup hook.
    rm -f "$DESKTOP_DIR/openbox-ready"
    openbox --startup "touch $DESKTOP_DIR/openbox-ready" >>"$DESKTOP_DIR/openbox.log" 2>&1 &
    DESKTOP_WM_PID=$!
    DESKTOP_PIDS+=($!)
    desktop__record
    desktop__wait_for '[ -e "$DESKTOP_DIR/openbox-ready" ]' 100 || { echo "openbox did not start" >&2; return 1; }
}

# desktop_wm_restart: ends the window manager and starts it again, as a user's restart does.
desktop_wm_restart() {
    kill "$DESKTOP_WM_PID" 2>/dev/null || true
    wait "$DESKTOP_WM_PID" 2>/dev/null || true
    DESKTOP_PIDS=(${DESKTOP_PIDS[@]/$DESKTOP_WM_PID/})
    desktop__window_manager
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
    desktop__wait_for '[ -n "$(xdotool search --onlyvisible --class tint2 2>/dev/null)" ]' 100 ||
        { echo "tint2 did not start" >&2; return 1; }
    if grep -q '^panel_items = .*S' "$config"; then
        desktop__wait_for '"$X11_DRIVER" tray' 100 || { echo "tint2's tray did not start" >&2; return 1; }
    fi
}

# desktop_bus: starts a private session bus for the desktop and exports its address.
desktop_bus() {
    local address pid
    { read -r address && read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    [ -n "$pid" ] || { echo "dbus-daemon did not start" >&2; return 1; }
    DESKTOP_BUS_PID=$pid
    DESKTOP_PIDS+=("$pid")
    desktop__record
    export DBUS_SESSION_BUS_ADDRESS=$address
}

# desktop_host NAME COMMAND...: starts a panel other than tint2 (its PID in $DESKTOP_HOST_PID) and
# waits until its tray has taken the tray selection.
desktop_host() {
    local name=$1
    shift
    "$@" >"$DESKTOP_DIR/$name.log" 2>&1 &
    DESKTOP_HOST_PID=$!
    DESKTOP_PIDS+=("$DESKTOP_HOST_PID")
    desktop__record
    desktop__wait_for '"$X11_DRIVER" tray' 150 || { echo "$name's tray did not start" >&2; return 1; }
}

# desktop_watcher_host NAME COMMAND...: starts a panel whose tray is a StatusNotifierWatcher (PID in
# $DESKTOP_HOST_PID) on the desktop's session bus, and waits until it owns the watcher's name and
# its panel is on the screen (the name may come first).
desktop_watcher_host() {
    local name=$1
    shift
    "$@" >>"$DESKTOP_DIR/$name.log" 2>&1 &
    DESKTOP_HOST_PID=$!
    DESKTOP_PIDS+=("$DESKTOP_HOST_PID")
    desktop__record
    desktop__wait_for 'desktop_watcher_runs && [ -n "$(xdotool search --onlyvisible --pid $DESKTOP_HOST_PID 2>/dev/null)" ]' 150 ||
        { echo "$name's watcher did not start" >&2; return 1; }
}
desktop_watcher_runs() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true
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
    if [ -n "${DESKTOP_DIR:-}" ]; then
        rm -rf "$DESKTOP_DIR" "$DESKTOP_DIR.pids"
    fi
    DESKTOP_DIR=
}

# Saves a screenshot of the whole screen as PNG.
desktop_screenshot() {
    import -window root "$1"
}
