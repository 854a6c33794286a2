# A throwaway GNOME Shell: headless, on Wayland, with its AppIndicator extension, run as a user
# made for the tests (the shell refuses root). X programs run on its Xwayland display. Source this
# file, as root, then:
#   gnome_start [WIDTHxHEIGHT]   starts the shell in a fresh folder ($GNOME_DIR); exports DISPLAY,
#                                XAUTHORITY, DBUS_SESSION_BUS_ADDRESS, HOME, XDG_CONFIG_HOME and
#                                XDG_RUNTIME_DIR of its session
#   gnome_run COMMAND...         runs a command as the session's user, in this shell's environment
#                                (what this shell writes under HOME stays root's: files the program
#                                is to change go in through gnome_run)
#   gnome_spawn LOG COMMAND...   starts one in the background, as that user, its output to LOG; its
#                                own PID (no wrapper between) in $GNOME_SPAWNED, for kill and wait
#   gnome_eval JS                runs JS in the shell and prints the result (a string as it is,
#                                anything else as JSON)
#   gnome_pointer_move X Y       moves the pointer there from where it is, in small steps
#   gnome_click X Y [BUTTON] [COUNT]  moves there and clicks (COUNT 2: a double click)
#   gnome_key KEYVAL             presses and lets go a key, by its name (Return, Down, a) or number
#   gnome_screenshot FILE        saves the whole screen as PNG
#   gnome_indicator [ID]         prints "CENTRE_X CENTRE_Y X Y WIDTH HEIGHT" of the top bar button
#                                of the StatusNotifierItem with that Id (velmora3 unless given)
#   gnome_menu_item LABEL [ID]   prints "X Y", the middle of that item of the button's open menu
#   gnome_extension_off / gnome_extension_on   turns the AppIndicator extension off or on, as the
#                                Extensions app does, and waits for its watcher to go or come
#   gnome_watcher_runs           the StatusNotifierWatcher's name has an owner
#   gnome_stop                   stops every process these started, by PID, and removes the folder
# Processes are stopped by their PIDs, never by name: those recorded here, and those the session's
# bus started (and, for the watchdog, all of the session's), found by the session's user and the
# session's runtime folder in their environment.

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

GNOME_USER=velmora3-gnome
GNOME_APPINDICATOR=ubuntu-appindicators@ubuntu.com
GNOME_HELPER=velmora3-tests@velmora3
GNOME_PIDS=()
GNOME_SPAWNS=()

# gnome__sweep DIR UID [PID...]: prints those of the processes (all unless given) that run as that
# user with DIR's runtime folder in their environment: the session's own, the bus's services (which
# leave their parent) and programs run in it; not another process that has taken a PID since.
gnome__sweep() {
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

gnome_start() {
    local geometry=${1:-1280x800}
    id -u "$GNOME_USER" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$GNOME_USER" ||
        return 1
    GNOME_UID=$(id -u "$GNOME_USER")
    GNOME_AS_USER=(setpriv --reuid="$GNOME_UID" --regid="$(id -g "$GNOME_USER")" --init-groups --)
    GNOME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/velmora3-gnome.XXXXXX")
    # The user reaches its folders through this one.
    chmod 755 "$GNOME_DIR"
    mkdir -p "$GNOME_DIR/home/.local/share/gnome-shell/extensions/$GNOME_HELPER" "$GNOME_DIR/config" "$GNOME_DIR/runtime"
    gnome__helper "$GNOME_DIR/home/.local/share/gnome-shell/extensions/$GNOME_HELPER"
    # Told once that there is no lock screen (no display manager), the shell says it no more.
    touch "$GNOME_DIR/home/.local/share/gnome-shell/lock-warning-shown"
    # Both buses take root too: the tests call and watch them from this shell.
    cat >"$GNOME_DIR/bus.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="root"/></policy>
</busconfig>
EOF
    chown -R "$GNOME_USER:" "$GNOME_DIR/home" "$GNOME_DIR/config" "$GNOME_DIR/runtime"
    chmod 700 "$GNOME_DIR/runtime"
    export HOME=$GNOME_DIR/home XDG_CONFIG_HOME=$GNOME_DIR/config XDG_RUNTIME_DIR=$GNOME_DIR/runtime
    unset XDG_SESSION_TYPE WAYLAND_DISPLAY SESSION_MANAGER DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS

    # Should this shell be killed before gnome_stop (a test runner's timeout), a watchdog in a
    # session of its own stops the session's processes once the shell is gone.
    # (A shell killed but not yet reaped is a zombie: gone all the same.)
    setsid bash -c "$(declare -f gnome__sweep)"'
        while [ "$(sed "s/.*) //" /proc/$0/stat 2>/dev/null | cut -c1)" ] &&
              [ "$(sed "s/.*) //" /proc/$0/stat 2>/dev/null | cut -c1)" != Z ]; do sleep 1; done
        kill $(gnome__sweep "$1" "$2") 2>/dev/null; sleep 3
        kill -KILL $(gnome__sweep "$1" "$2") 2>/dev/null; rm -rf "$1"' \
        "$$" "$GNOME_DIR" "$GNOME_UID" </dev/null >/dev/null 2>&1 &
    GNOME_WATCHDOG=$!

    # No system bus on the machine, and the shell dies without one (logind): a private one stands in.
    gnome__bus system || return 1
    gnome__bus session || return 1
    export DBUS_SESSION_BUS_ADDRESS=$GNOME_SESSION_BUS
    # Settings before the shell reads them: the extensions; no blanking or locking of an idle
    # screen; no animations, so that menus are where they go at once; no overview for a pointer
    # that passes the top left corner.
    gnome__settings set org.gnome.shell enabled-extensions "['$GNOME_APPINDICATOR', '$GNOME_HELPER']" &&
        gnome__settings set org.gnome.desktop.session idle-delay 0 &&
        gnome__settings set org.gnome.desktop.interface enable-animations false &&
        gnome__settings set org.gnome.desktop.interface enable-hot-corners false || return 1

    "${GNOME_AS_USER[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
        XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" DBUS_SYSTEM_BUS_ADDRESS="$GNOME_SYSTEM_BUS" \
        DBUS_SESSION_BUS_ADDRESS="$GNOME_SESSION_BUS" \
        gnome-shell --headless --wayland --virtual-monitor "$geometry" >"$GNOME_DIR/shell.log" 2>&1 &
    GNOME_SHELL_PID=$!
    # Its end is no news for the test's output (43 may crash on its way out once the overview has
    # been shown); desktop__end still sees it go.
    disown "$GNOME_SHELL_PID"
    GNOME_PIDS+=("$GNOME_SHELL_PID")
    # Up once Eval answers (the helper is on), the start-up is over, the watcher's name is owned
    # and the window manager has taken the Xwayland display.
    desktop_wait_for '[ "$(gnome_eval "!Main.layoutManager._startingUp" 2>/dev/null)" = true ]' 300 ||
        { echo "gnome-shell did not start" >&2; return 1; }
    # It starts in the overview, which hides the windows: out of it, as Escape takes a user.
    gnome_eval 'Main.overview.hide()' >/dev/null &&
        desktop_wait_for '[ "$(gnome_eval "Main.overview.visible")" = false ]' 50 ||
        { echo "gnome-shell stays in its overview" >&2; return 1; }
    desktop_wait_for gnome_watcher_runs 100 || { echo "the AppIndicator extension did not start" >&2; return 1; }
    DISPLAY=$(gnome_eval 'imports.gi.GLib.getenv("DISPLAY")')
    XAUTHORITY=$(gnome_eval 'imports.gi.GLib.getenv("XAUTHORITY")')
    export DISPLAY XAUTHORITY
    # The tests' X tools run as root, whom the display may come to leave out: it lets in the
    # session's user alone once a client has asked for credentials (xtrace -c did).
    desktop_wait_for 'gnome_run xhost +si:localuser:root >/dev/null 2>&1' 100 &&
        desktop_wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' 100 ||
        { echo "Xwayland did not start" >&2; return 1; }
}

# gnome__bus system|session: starts a bus for the session's user; its address in
# $GNOME_SYSTEM_BUS or $GNOME_SESSION_BUS.
gnome__bus() {
    local address pid
    { read -r address && read -r pid; } < <("${GNOME_AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$HOME" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        dbus-daemon --config-file="$GNOME_DIR/bus.conf" --address="unix:path=$XDG_RUNTIME_DIR/$1-bus" \
        --fork --print-address=1 --print-pid=1)
    [ -n "$pid" ] || { echo "the $1 bus did not start" >&2; return 1; }
    GNOME_PIDS+=("$pid")
    printf -v "GNOME_${1^^}_BUS" %s "$address"
}

gnome__settings() { gnome_run env DBUS_SYSTEM_BUS_ADDRESS="$GNOME_SYSTEM_BUS" gsettings "$@"; }

# gnome__helper FOLDER: writes the tests' own extension. It opens the shell's Eval and Screenshot
# (unsafe mode, which has no flag in 43) and holds a virtual pointer and keyboard, whose events go
# through the compositor's input path as a hand's do.
gnome__helper() {
    cat >"$1/metadata.json" <<EOF
{ "uuid": "$GNOME_HELPER", "name": "velmora3 tests", "description": "Eval, Screenshot and input for tests",
  "shell-version": ["43"] }
EOF
    cat >"$1/extension.js" <<'EOF'
/* exported init, enable, disable */
const { Clutter, GLib } = imports.gi;
const Main = imports.ui.main;

let steps = [];
let timer = 0;

// Runs the queued steps in order, each after its pause in milliseconds.
function next() {
    timer = steps.length ? GLib.timeout_add(GLib.PRIORITY_DEFAULT, steps[0][0], () => {
        steps.shift()[1](GLib.get_monotonic_time());
        next();
        return GLib.SOURCE_REMOVE;
    }) : 0;
}

function queue(pause, step) {
    steps.push([pause, step]);
    if (!timer)
        next();
}

function init() {}

function enable() {
    // The shell tells of unsafe mode in a banner over the top of the screen: not in the tests' way.
    const sources = new Set(Main.messageTray.getSources());
    global.context.unsafe_mode = true;
    Main.messageTray.getSources().filter(source => !sources.has(source)).forEach(source => source.destroy());
    const seat = Clutter.get_default_backend().get_default_seat();
    const pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    const keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    global.velmora3Hand = {
        get busy() {
            return timer !== 0;
        },
        // A few pixels a step, a step every few milliseconds.
        move(x, y) {
            const [fromX, fromY] = global.get_pointer();
            const count = Math.max(1, Math.ceil(Math.hypot(x - fromX, y - fromY) / 8));
            for (let i = 1; i <= count; i++) {
                queue(4, time => pointer.notify_absolute_motion(time,
                    fromX + (x - fromX) * i / count, fromY + (y - fromY) * i / count));
            }
        },
        // Presses of 60 ms, 120 ms apart: a double click well inside the double-click time.
        click(button, count) {
            for (let i = 0; i < count; i++) {
                queue(i ? 120 : 30, time => pointer.notify_button(time, button, Clutter.ButtonState.PRESSED));
                queue(60, time => pointer.notify_button(time, button, Clutter.ButtonState.RELEASED));
            }
        },
        key(keyval) {
            if (!Number.isInteger(keyval))
                throw new Error('no such key');
            queue(0, time => keyboard.notify_keyval(time, keyval, Clutter.KeyState.PRESSED));
            queue(40, time => keyboard.notify_keyval(time, keyval, Clutter.KeyState.RELEASED));
        },
    };
}

function disable() {
    if (timer)
        GLib.source_remove(timer);
    steps = [];
    timer = 0;
    delete global.velmora3Hand;
    global.context.unsafe_mode = false;
}
EOF
}

gnome_run() { "${GNOME_AS_USER[@]}" "$@"; }

# gnome_spawn LOG COMMAND...: setpriv becomes the command, so $! is the command's own PID.
gnome_spawn() {
    local log=$1
    shift
    "${GNOME_AS_USER[@]}" "$@" >"$log" 2>&1 &
    GNOME_SPAWNED=$!
    GNOME_SPAWNS+=("$GNOME_SPAWNED")
}

gnome_eval() {
    local reply
    # "   boolean true|false" and a line of the result's JSON, or of the error's message.
    reply=$(dbus-send --session --print-reply=literal --dest=org.gnome.Shell /org/gnome/Shell \
        org.gnome.Shell.Eval string:"$1") || return 1
    [[ $reply == "   boolean true"$'\n'* ]] || { echo "${reply#*$'\n'   }" >&2; return 1; }
    reply=${reply#*$'\n'   }
    [ -z "$reply" ] || jq -r 'if type == "string" then . else tojson end' <<<"$reply"
}

# gnome__hand JS: gives the helper's hand its steps and waits until it has made them.
gnome__hand() {
    gnome_eval "global.velmora3Hand.$1" >/dev/null &&
        desktop_wait_for '[ "$(gnome_eval global.velmora3Hand.busy)" = false ]' 300
}
gnome_pointer_move() { gnome__hand "move($1, $2)"; }
gnome_click() { gnome_pointer_move "$1" "$2" && gnome__hand "click(${3:-1}, ${4:-1})"; }
gnome_key() {
    case $1 in
    [0-9]*) gnome__hand "key($1)" ;;
    *) gnome__hand "key(imports.gi.Clutter.KEY_$1)" ;;
    esac
}

# The shell writes the picture as its user, into the session's folder first.
gnome_screenshot() {
    local shot=$XDG_RUNTIME_DIR/screenshot.png
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell/Screenshot \
        --method org.gnome.Shell.Screenshot.Screenshot false false "$shot" | grep -q '^(true,' &&
        mv "$shot" "$1"
}

# The AppIndicator extension puts each item's button in the top bar's status area.
gnome_indicator() {
    gnome_eval "(() => {
        const button = Object.values(Main.panel.statusArea).find(button =>
            button && button._indicator && button._indicator.id === '${1:-velmora3}' && button.mapped);
        if (!button)
            return '';
        const [x, y] = button.get_transformed_position();
        const [width, height] = button.get_transformed_size();
        return [x + width / 2, y + height / 2, x, y, width, height].map(Math.round).join(' ');
    })()" | grep .
}

# gnome_menu_item LABEL [ID]: prints "X Y", the middle of the item with that label in the open menu
# of the StatusNotifierItem with that Id (velmora3 unless given); fails while there is none.
gnome_menu_item() {
    gnome_eval "(() => {
        const button = Object.values(Main.panel.statusArea).find(button =>
            button && button._indicator && button._indicator.id === '${2:-velmora3}' && button.menu.isOpen);
        const item = button && button.menu._getMenuItems().find(item =>
            item.label && item.label.text === '$1' && item.mapped);
        if (!item)
            return '';
        const [x, y] = item.get_transformed_position();
        const [width, height] = item.get_transformed_size();
        return [x + width / 2, y + height / 2].map(Math.round).join(' ');
    })()" | grep .
}

gnome_watcher_runs() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true
}

# gnome_extension_off / gnome_extension_on: as the Extensions app's switch does.
gnome__extension() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method "org.gnome.Shell.Extensions.$1Extension" "$GNOME_APPINDICATOR" | grep -q '^(true,'
}
gnome_extension_off() {
    gnome__extension Disable && desktop_wait_for '! gnome_watcher_runs' 50 ||
        { echo "the AppIndicator extension's watcher stays" >&2; return 1; }
}
gnome_extension_on() {
    gnome__extension Enable && desktop_wait_for gnome_watcher_runs 50 ||
        { echo "the AppIndicator extension's watcher does not come back" >&2; return 1; }
}

gnome_stop() {
    local i pid
    # Safe under set -e: processes that have ended already are no failure.
    if [ -n "${GNOME_WATCHDOG:-}" ]; then
        kill -KILL "$GNOME_WATCHDOG" 2>/dev/null || true
        wait "$GNOME_WATCHDOG" 2>/dev/null || true
    fi
    GNOME_WATCHDOG=
    if [ -n "${GNOME_DIR:-}" ]; then
        # Programs the tests left first, while their display is there; then the shell (Xwayland
        # goes with it), the session bus, the system bus; then the bus's services.
        for pid in $( ((${#GNOME_SPAWNS[@]})) && gnome__sweep "$GNOME_DIR" "$GNOME_UID" "${GNOME_SPAWNS[@]}"); do
            desktop__end "$pid"
        done
        for ((i = ${#GNOME_PIDS[@]} - 1; i >= 0; i--)); do
            desktop__end "${GNOME_PIDS[i]}"
        done
        for pid in $(gnome__sweep "$GNOME_DIR" "$GNOME_UID"); do
            desktop__end "$pid"
        done
        rm -rf "$GNOME_DIR"
    fi
    GNOME_PIDS=() GNOME_SPAWNS=() GNOME_DIR=
}
