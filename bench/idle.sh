#!/bin/bash
# What the readout costs while it sits idle, side by side in one run with its floor (bench/floor_x11:
# the least a program can do for the same visible job), hidden and shown, and shown on three
# monitors joined by Xinerama; then beside the peers users run for a live one-second readout
# (xclock -digital -update 1, conky showing ${uptime}) and with its icon a StatusNotifierItem. Each
# figure of the first table is the median of several rounds, with their range. Prints Markdown.
#   bench/idle.sh [SECONDS [ROUNDS]]   the idle window of each measurement (20) and the rounds (3)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
rounds=${2:-3}
scripts/deps.sh linux desktop bench
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora3 floor_x11 x11_driver >/dev/null
velmora3=$PWD/build/linux/src/x11/velmora3
floor=$PWD/build/linux/bench/floor_x11
export X11_DRIVER=$PWD/build/linux/tests/x11/x11_driver

source tests/lib/desktop.sh
source bench/lib.sh
pid=
stop() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    desktop_stop
}
trap stop EXIT

status_field() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

# show_readout: double-clicks velmora3's tray icon, as a user does, and moves the pointer away.
show_readout() {
    local icon x y w h
    for _ in $(seq 50); do
        icon=$(xdotool search --onlyvisible --name '^Velmora Mini 3$' 2>/dev/null | head -n1 || true)
        [ -n "$icon" ] && break
        sleep 0.1
    done
    read -r x y w h < <(xwininfo -id "$icon" | awk '/Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 } /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }')
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1 mousemove 10 10
}

# start STATE COMMAND...: starts it (shown: with the readout up) and waits until it is idle; its PID
# is in $pid, the moment it was ready in $ready and its start in $started.
start() {
    local state=$1
    shift
    started=$(now_ns)
    "$@" >/dev/null 2>&1 &
    pid=$!
    ready=$(wait_idle "$pid")
    if [ "$state" = shown ] && [ "$1" = "$velmora3" ]; then
        show_readout
        wait_idle "$pid" >/dev/null
    fi
}
finish_one() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

# measure STATE COMMAND...: over the window, sets $memory (private MiB), $cpu (µs a tick), $wakeups (a
# second) and $server (the X server's µs a tick).
measure() {
    local cpu0 cpu1 switches0 switches1 server0 server1
    start "$@"
    # Its first seconds settle (a panel that lays out its tray anew, say) before the window opens.
    sleep 5
    cpu0=$(cpu_ns "$pid")
    server0=$(cpu_ns "$server_pid")
    switches0=$(status_field "$pid" voluntary_ctxt_switches)
    sleep "$seconds"
    cpu1=$(cpu_ns "$pid")
    server1=$(cpu_ns "$server_pid")
    switches1=$(status_field "$pid" voluntary_ctxt_switches)
    memory=$(printf '%.2f' "$(bc -l <<<"$(private_kib "$pid") / 1024")")
    cpu=$(printf '%.0f' "$(bc -l <<<"($cpu1 - $cpu0) / $seconds / 1000")")
    server=$(printf '%.0f' "$(bc -l <<<"($server1 - $server0) / $seconds / 1000")")
    wakeups=$(printf '%.2f' "$(bc -l <<<"($switches1 - $switches0) / $seconds")")
    finish_one
}

# requests STATE COMMAND...: X requests per tick, counted by an X protocol tracer between the
# program and the server.
requests() {
    local state=$1 trace=$DESKTOP_DIR/trace proxy=:$((${DISPLAY#:} + 50)) n0 n1
    shift
    xtrace -D "$proxy" -d "$DISPLAY" -n -o "$trace" -- env DISPLAY="$proxy" "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 2
    [ "$state" = shown ] && [ "$1" = "$velmora3" ] && show_readout
    sleep 2
    n0=$(grep -c 'Request(' "$trace" || true)
    sleep "$seconds"
    n1=$(grep -c 'Request(' "$trace" || true)
    printf '%.1f\n' "$(bc -l <<<"($n1 - $n0) / $seconds")"
    finish_one
}

# side_by_side LABEL STATE: rounds of the program and its floor, alternating, and their table row.
declare -A results
side_by_side() {
    local label=$1 state=$2 round
    local -a ours_memory=() ours_cpu=() ours_wakeups=() floor_memory=() floor_cpu=() floor_wakeups=()
    for ((round = 0; round < rounds; round++)); do
        measure "$state" "$velmora3"
        ours_memory+=("$memory") ours_cpu+=("$cpu") ours_wakeups+=("$wakeups")
        measure "$state" "$floor" "$state"
        floor_memory+=("$memory") floor_cpu+=("$cpu") floor_wakeups+=("$wakeups")
    done
    results[$label]="| $label | $(median_range "${ours_memory[@]}") | $(median_range "${floor_memory[@]}") | $(median_range "${ours_cpu[@]}") | $(median_range "${floor_cpu[@]}")"
    results[$label.wake]="$(median_range "${ours_wakeups[@]}") | $(median_range "${floor_wakeups[@]}")"
}

echo "Idle, $seconds s a measurement, $rounds rounds, on Xvfb + openbox + tint2; $(nproc) cores, $(date +%F)"
echo

desktop_start 1024x768
desktop_panel
server_pid=${DESKTOP_PIDS[0]}
side_by_side hidden hidden
side_by_side shown shown
requests_hidden="$(requests hidden "$velmora3") | $(requests hidden "$floor" hidden)"
requests_shown="$(requests shown "$velmora3") | $(requests shown "$floor" shown)"

# Three monitors side by side, one X screen joined by Xinerama.
desktop_stop
DESKTOP_XVFB_SCREENS="-screen 1 1024x768x24 -screen 2 1024x768x24 +xinerama" desktop_start 1024x768
desktop_panel
server_pid=${DESKTOP_PIDS[0]}
side_by_side "shown, 3 monitors" shown

echo '| velmora3 against its floor | private MiB | floor | CPU per tick (µs) | floor | X requests per tick | floor | wakeups per second | floor |'
echo '|---|---|---|---|---|---|---|---|---|'
echo "${results[hidden]} | $requests_hidden | ${results[hidden.wake]} |"
echo "${results[shown]} | $requests_shown | ${results[shown.wake]} |"
echo "${results[shown, 3 monitors]} | | | ${results[shown, 3 monitors.wake]} |"
echo

# Beside the peers, once each, hidden as it mostly is, its tray icon in the panel.
desktop_stop
desktop_start 1024x768
desktop_panel
server_pid=${DESKTOP_PIDS[0]}
cat >"$DESKTOP_DIR/conky.conf" <<'CONKY'
conky.config = { out_to_x = true, out_to_console = false, own_window = true, own_window_type = 'normal',
                 update_interval = 1, double_buffer = true, background = false, use_xft = true,
                 font = 'DejaVu Sans:size=10' }
conky.text = [[${uptime}]]
CONKY
peer() {
    local name=$1
    shift
    measure hidden "$@"
    printf '| %s | %d | %s | %s | %s | %s |\n' "$name" $(((ready - started) / 1000000)) "$memory" "$cpu" "$server" \
        "$wakeups"
}
echo '| program | ready (ms) | private MiB | CPU per tick (µs) | X server CPU per tick (µs) | wakeups per second |'
echo '|---|---|---|---|---|---|'
peer velmora3 "$velmora3"
peer "xclock -digital -update 1" xclock -digital -update 1
peer 'conky ${uptime}' conky -c "$DESKTOP_DIR/conky.conf"
desktop_bus
mkdir -p "$XDG_CONFIG_HOME/lxqt"
sed 's/^plugins=.*/plugins=statusnotifier/' /usr/share/lxqt/panel.conf >"$XDG_CONFIG_HOME/lxqt/panel.conf"
desktop_watcher_host lxqt-panel lxqt-panel
peer 'velmora3, its icon a StatusNotifierItem' "$velmora3"
