# A throwaway sway: headless, its bar (swaybar, which owns the StatusNotifierWatcher and hosts the
# items in its tray) at the bottom, and Xwayland as sway's `xwayland enable` gives it: started when
# the first X client comes. It runs as a user made for the tests (sway refuses root); X programs
# run on its Xwayland display. Source this file, as root, then:
#   sway_start [WIDTHxHEIGHT]   starts sway in a fresh folder ($SWAY_DIR); exports DISPLAY,
#                               WAYLAND_DISPLAY, SWAYSOCK, I3SOCK, DBUS_SESSION_BUS_ADDRESS, HOME,
#                               XDG_CONFIG_HOME and XDG_RUNTIME_DIR of its session; needs
#                               $WAYLAND_POINTER (tests/x11/wayland_pointer) for the seat's pointer
#   sway_run COMMAND...         runs a command as the session's user, in this shell's environment
#   sway_spawn LOG COMMAND...   starts one in the background, as that user, its output to LOG; its
#                               own PID (no wrapper between) in $SWAY_SPAWNED, for kill and wait
#   sway_pointer_move X Y       moves the seat's pointer there from where it is, in small steps
#   sway_click X Y [BUTTON]     moves there and clicks (1 left, 2 middle, 3 right)
#   sway_screenshot FILE        saves the whole output as PNG (the pointer is drawn in it)
#   sway_bar                    prints "X Y WIDTH HEIGHT" of the bar: the output's strip below the
#                               workspace
#   sway_stop                   stops every process these started, by PID, and removes the folder
# Processes are stopped by their PIDs, never by name: those recorded here, and those that leave
# their parent (swaybar, Xwayland, the bus's services; and, for the watchdog, all of the session's),
# found by the session's user and the session's runtime folder in their environment.

SWAY_USER=velmora3-sway
SWAY_PIDS=()
SWAY_SPAWNS=()
SWAY_POINTER=()

sway__wait_for() { # condition timeout-in-tenths
    local tries=$2
    until eval "$1"; do
        ((tries-- > 0)) || return 1
        sleep 0.1
    done
}

# sway__sweep DIR UID [PID...]: prints those of the processes (all unless given) that run as that
# user with DIR's runtime folder in their environment; not another process that has taken a PID
# since.
sway__sweep() {
    local dir=$1 user=$2 files file field uid
    shift 2
    files=("${@/#//proc/}")
    ((${#files[@]})) || files=(/proc/[0-9]*)
    for file in $(grep -lz "^XDG_RUNTIME_DIR=$dir/runtime\$" "${files[@]/%//environ}" 2>/dev/null); do
        while read -r field uid _; do
            [ "$field" = Uid: ] && [ "$uid" = "$user" ] && { file=${file#/proc/}; echo "${file%/environ}"; }
        done <"${file%environ}status" 2>/dev/null
    done
}

sway_start() {
    local geometry=${1:-1024x768} address pid displays
    : "${WAYLAND_POINTER:?the pointer for the seat (tests/x11/wayland_pointer)}"
    id -u "$SWAY_USER" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$SWAY_USER" ||
        return 1
    SWAY_UID=$(id -u "$SWAY_USER")
    SWAY_AS_USER=(setpriv --reuid="$SWAY_UID" --regid="$(id -g "$SWAY_USER")" --init-groups --)
    SWAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/velmora3-sway.XXXXXX")
    # The user reaches its folders through this one.
    chmod 755 "$SWAY_DIR"
    mkdir -p "$SWAY_DIR/home" "$SWAY_DIR/config" "$SWAY_DIR/runtime"
    # The bus takes root too: the tests call and watch it from this shell.
    cat >"$SWAY_DIR/bus.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="root"/></policy>
</busconfig>
EOF
    # The tests' own, in place of the user's: one output of the asked size, X clients through
    # Xwayland, and a bar with its tray and no status line.
    cat >"$SWAY_DIR/sway.conf" <<EOF
output * resolution $geometry
xwayland enable
bar {
    position bottom
    tray_output *
}
EOF
    chown -R "$SWAY_USER:" "$SWAY_DIR/home" "$SWAY_DIR/config" "$SWAY_DIR/runtime"
    chmod 700 "$SWAY_DIR/runtime"
    export HOME=$SWAY_DIR/home XDG_CONFIG_HOME=$SWAY_DIR/config XDG_RUNTIME_DIR=$SWAY_DIR/runtime
    unset XDG_SESSION_TYPE WAYLAND_DISPLAY SESSION_MANAGER DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS SWAYSOCK I3SOCK

    # Should this shell be killed before sway_stop (a test runner's timeout), a watchdog in a
    # session of its own stops the session's processes once the shell is gone.
    # (A shell killed but not yet reaped is a zombie: gone all the same.)
    setsid bash -c "$(declare -f sway__sweep)"'
        while [ "$(sed "s/.*) //" /proc/$0/stat 2>/dev/null | cut -c1)" ] &&
              [ "$(sed "s/.*) //" /proc/$0/stat 2>/dev/null | cut -c1)" != Z ]; do sleep 1; done
        kill $(sway__sweep "$1" "$2") 2>/dev/null; sleep 3
        kill -KILL $(sway__sweep "$1" "$2") 2>/dev/null; rm -rf "$1"' \
        "$$" "$SWAY_DIR" "$SWAY_UID" </dev/null >/dev/null 2>&1 &
    SWAY_WATCHDOG=$!

    { read -r address && read -r pid; } < <("${SWAY_AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$HOME" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        dbus-daemon --config-file="$SWAY_DIR/bus.conf" --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --fork --print-address=1 --print-pid=1)
    [ -n "$pid" ] || { echo "the session bus did not start" >&2; return 1; }
    SWAY_PIDS+=("$pid")
    export DBUS_SESSION_BUS_ADDRESS=$address

    # In its folder, so that what it starts has no working folder of the caller's.
    (cd "$SWAY_DIR" && exec "${SWAY_AS_USER[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$HOME" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway --config "$SWAY_DIR/sway.conf" >"$SWAY_DIR/sway.log" 2>&1) &
    SWAY_PID=$!
    SWAY_PIDS+=("$SWAY_PID")
    export SWAYSOCK=$XDG_RUNTIME_DIR/sway-ipc.$SWAY_UID.$SWAY_PID.sock
    export I3SOCK=$SWAYSOCK
    sway__wait_for 'swaymsg -t get_version >/dev/null 2>&1' 100 || { echo "sway did not start" >&2; return 1; }
    # Its displays are what it gives the programs it starts (it would split a command at ';').
    displays=$XDG_RUNTIME_DIR/displays
    swaymsg -q exec "printenv WAYLAND_DISPLAY DISPLAY >$displays.new && mv $displays.new $displays" &&
        sway__wait_for '[ -s "$displays" ]' 50 || { echo "sway gives no displays" >&2; return 1; }
    { read -r WAYLAND_DISPLAY && read -r DISPLAY; } <"$displays"
    export WAYLAND_DISPLAY DISPLAY
    # Xwayland comes with the first X client; it lets in the session's user alone until told.
    sway__wait_for 'sway_run xhost +si:localuser:root >/dev/null 2>&1' 100 &&
        sway__wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' 100 ||
        { echo "Xwayland did not start" >&2; return 1; }
    sway__wait_for sway__host_ready 100 || { echo "swaybar's tray did not start" >&2; return 1; }

    # With no input device the seat has no pointer and no client gets pointer events: a virtual
    # one, held for the session, gives it one, which sway's seat commands then move.
    sway_spawn "$SWAY_DIR/pointer.log" "$WAYLAND_POINTER"
    sway__wait_for 'grep -qsx ready "$SWAY_DIR/pointer.log"' 50 &&
        sway__wait_for '[ "$(swaymsg -t get_seats | jq ".[0].capabilities % 2")" = 1 ]' 50 ||
        { echo "the seat has no pointer" >&2; return 1; }
    SWAY_POINTER=($((${geometry%x*} / 2)) $((${geometry#*x} / 2)))
    sway__cursor set "${SWAY_POINTER[@]}"
}

sway__host_ready() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered \
        2>/dev/null | grep -q true
}

sway_run() { "${SWAY_AS_USER[@]}" "$@"; }

# sway_spawn LOG COMMAND...: setpriv becomes the command, so $! is the command's own PID.
sway_spawn() {
    local log=$1
    shift
    "${SWAY_AS_USER[@]}" "$@" >"$log" 2>&1 &
    SWAY_SPAWNED=$!
    SWAY_SPAWNS+=("$SWAY_SPAWNED")
}

sway__cursor() { swaymsg -q seat seat0 cursor "$@"; }

# Eight pixels a step, a step every ten milliseconds or so.
sway_pointer_move() {
    local x=${SWAY_POINTER[0]} y=${SWAY_POINTER[1]} steps i
    steps=$(((${1} - x) * (${1} - x) > (${2} - y) * (${2} - y) ? ${1} - x : ${2} - y))
    steps=$(((${steps#-} + 7) / 8))
    for ((i = 1; i <= steps; i++)); do
        sway__cursor set $((x + (${1} - x) * i / steps)) $((y + (${2} - y) * i / steps)) || return 1
        sleep 0.01
    done
    SWAY_POINTER=("$1" "$2")
}

# A press of 60 ms, as a finger makes it.
sway_click() {
    sway_pointer_move "$1" "$2" && sleep 0.03 &&
        sway__cursor press "button${3:-1}" && sleep 0.06 && sway__cursor release "button${3:-1}"
}

# grim writes the picture as the session's user, into the session's folder first.
sway_screenshot() {
    local shot=$XDG_RUNTIME_DIR/screenshot.png
    sway_run grim "$shot" && mv "$shot" "$1"
}

sway_bar() {
    local output workspace
    output=($(swaymsg -t get_outputs | jq -r '.[0].rect | "\(.x) \(.y) \(.width) \(.height)"'))
    workspace=($(swaymsg -t get_workspaces | jq -r 'map(select(.visible))[0].rect | "\(.y) \(.height)"'))
    echo "${output[0]}" $((workspace[0] + workspace[1])) "${output[2]}" \
        $((output[1] + output[3] - workspace[0] - workspace[1]))
}

# sway__end PID: ends a process, killing it if it does not go within five seconds.
sway__end() {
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

sway_stop() {
    local i pid
    # Safe under set -e: processes that have ended already are no failure.
    if [ -n "${SWAY_WATCHDOG:-}" ]; then
        kill -KILL "$SWAY_WATCHDOG" 2>/dev/null || true
        wait "$SWAY_WATCHDOG" 2>/dev/null || true
    fi
    SWAY_WATCHDOG=
    if [ -n "${SWAY_DIR:-}" ]; then
        # Programs the tests left (and the pointer) first, while their displays are there; then sway
        # (its bar and Xwayland go with it) and the bus; then whatever of the session is left.
        for pid in $( ((${#SWAY_SPAWNS[@]})) && sway__sweep "$SWAY_DIR" "$SWAY_UID" "${SWAY_SPAWNS[@]}"); do
            sway__end "$pid"
        done
        for ((i = ${#SWAY_PIDS[@]} - 1; i >= 0; i--)); do
            sway__end "${SWAY_PIDS[i]}"
        done
        for pid in $(sway__sweep "$SWAY_DIR" "$SWAY_UID"); do
            sway__end "$pid"
        done
        rm -rf "$SWAY_DIR"
    fi
    SWAY_PIDS=() SWAY_SPAWNS=() SWAY_POINTER=() SWAY_DIR=
}
