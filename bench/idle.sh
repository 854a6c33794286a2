#!/bin/bash
# What the readout costs while it sits idle, beside its floor (bench/floor_x11: the least a program
# can do for the same visible job), hidden and shown, and shown on three monitors joined by
# Xinerama; hidden, the bare FLTK loop (bench/floor_fltk) runs beside them too. Those measured
# together run at once, each pinned to a core of its own, the cores turned round each round. Then,
# once each, beside the peers users run for a live one-second readout (xclock -digital -update 1,
# conky showing ${uptime}) and with its icon a StatusNotifierItem. Each figure of the first table is
# the median of several rounds, with their range. Prints Markdown.
#   bench/idle.sh [SECONDS [ROUNDS]]   the idle window of each measurement (20) and the rounds (3)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
rounds=${2:-3}
# A measurement's window opens this long after the start: by then a panel has laid out its tray anew,
# and the readout has loaded the glyph of every digit (each the first time it is measured or drawn,
# all ten within ten seconds), which is start-up, not idling.
settle=12
scripts/deps.sh linux desktop bench
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora3 floor_x11 floor_fltk x11_driver >/dev/null
velmora3=$PWD/build/linux/src/x11/velmora3
floor=$PWD/build/linux/bench/floor_x11
floor_fltk=$PWD/build/linux/bench/floor_fltk
export X11_DRIVER=$PWD/build/linux/tests/x11/x11_driver

source tests/lib/desktop.sh
source bench/lib.sh
stop_on_exit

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

# start STATE CORE COMMAND...: starts it pinned to the core (shown: with the readout up) and waits
# until it is idle; its PID is added to $pids, the moment it was ready is in $ready and its start
# in $started.
start() {
    local state=$1 core=$2
    shift 2
    started=$(now_ns)
    taskset -c "$core" "$@" >/dev/null 2>&1 &
    pids+=($!)
    ready=$(wait_idle $!)
    if [ "$state" = shown ] && [ "$1" = "$velmora3" ]; then
        show_readout
        wait_idle "${pids[-1]}" >/dev/null
    fi
}

# measure STATE ROUND COMMAND...: runs the commands (each one string, split at spaces) at once, each
# pinned to a core of its own, and over one window sets, for each in turn, memory[i] (private MiB),
# cpu[i] (µs a tick), wakeups[i] (a second) and server (the X server's µs a tick). Measured
# together, they meet the same load from the rest of the machine; the cores are the first few,
# turned round by ROUND, so that over as many rounds as commands each has had each core.
measure() {
    local state=$1 round=$2 i
    shift 2
    local -a command cpu0=() switches0=()
    local server0 server1 cores=$#
    (($(nproc) < cores)) && cores=$(nproc)
    for i in $(seq 0 $(($# - 1))); do
        read -ra command <<<"${*:$((i + 1)):1}"
        start "$state" $(((round + i) % cores)) "${command[@]}"
    done
    sleep "$settle"
    server0=$(cpu_ns "$server_pid")
    for i in "${!pids[@]}"; do
        cpu0[i]=$(cpu_ns "${pids[i]}")
        switches0[i]=$(status_field "${pids[i]}" voluntary_ctxt_switches)
    done
    sleep "$seconds"
    server1=$(cpu_ns "$server_pid")
    memory=() cpu=() wakeups=()
    for i in "${!pids[@]}"; do
        memory[i]=$(printf '%.2f' "$(bc -l <<<"$(private_kib "${pids[i]}") / 1024")")
        cpu[i]=$(printf '%.0f' "$(bc -l <<<"($(cpu_ns "${pids[i]}") - ${cpu0[i]}) / $seconds / 1000")")
        wakeups[i]=$(printf '%.2f' "$(bc -l <<<"($(status_field "${pids[i]}" voluntary_ctxt_switches) - ${switches0[i]}) / $seconds")")
    done
    server=$(printf '%.0f' "$(bc -l <<<"($server1 - $server0) / $seconds / 1000")")
    finish
}

# requests STATE COMMAND...: X requests per tick, counted by an X protocol tracer between the
# program and the server.
requests() {
    local state=$1 trace=$DESKTOP_DIR/trace proxy=:$((${DISPLAY#:} + 50)) n0 n1
    shift
    xtrace -D "$proxy" -d "$DISPLAY" -n -o "$trace" -- env DISPLAY="$proxy" "$@" >/dev/null 2>&1 &
    pids=($!)
    sleep 2
    [ "$state" = shown ] && [ "$1" = "$velmora3" ] && show_readout
    sleep $((settle - 2))
    n0=$(grep -c 'Request(' "$trace" || true)
    sleep "$seconds"
    n1=$(grep -c 'Request(' "$trace" || true)
    printf '%.1f\n' "$(bc -l <<<"($n1 - $n0) / $seconds")"
    finish
}

# side_by_side LABEL STATE [fltk]: rounds of the program beside its floor (and, with fltk, the bare
# FLTK loop), all at once, and their table row. The shown floor stands in the top left corner,
# clear of the readout.
declare -A results
side_by_side() {
    local label=$1 state=$2 with_fltk=${3:-} round i
    local -a programs=("$velmora3" "$floor $state 0 0")
    [ -n "$with_fltk" ] && programs+=("$floor_fltk")
    local -a memory_of cpu_of wakeups_of
    for ((round = 0; round < rounds; round++)); do
        measure "$state" "$round" "${programs[@]}"
        for i in "${!programs[@]}"; do
            memory_of[i]+="${memory[i]} " cpu_of[i]+="${cpu[i]} " wakeups_of[i]+="${wakeups[i]} "
        done
    done
    results[$label]="| $label | $(median_range ${memory_of[0]}) | $(median_range ${memory_of[1]}) | $(median_range ${cpu_of[0]}) | $(median_range ${cpu_of[1]})"
    results[$label.wake]="$(median_range ${wakeups_of[0]}) | $(median_range ${wakeups_of[1]})"
    [ -n "$with_fltk" ] && results[$label.fltk]="$(median_range ${cpu_of[2]})"
    return 0
}

echo "Idle, $seconds s a measurement, $rounds rounds, together on cores of their own, on Xvfb + openbox + tint2; $(nproc) cores, $(date +%F)"
echo

desktop_start 1024x768
desktop_panel
server_pid=${DESKTOP_PIDS[0]}
side_by_side hidden hidden fltk
side_by_side shown shown
requests_hidden="$(requests hidden "$velmora3") | $(requests hidden "$floor" hidden)"
requests_shown="$(requests shown "$velmora3") | $(requests shown "$floor" shown)"

# Three monitors side by side, one X screen joined by Xinerama.
desktop_stop
DESKTOP_XVFB_SCREENS="-screen 1 1024x768x24 -screen 2 1024x768x24 +xinerama" desktop_start 1024x768
desktop_panel
server_pid=${DESKTOP_PIDS[0]}
side_by_side "shown, 3 monitors" shown

echo '| velmora3 against its floor | private MiB | floor | CPU per tick (µs) | floor | bare FLTK loop | X requests per tick | floor | wakeups per second | floor |'
echo '|---|---|---|---|---|---|---|---|---|---|'
echo "${results[hidden]} | ${results[hidden.fltk]} | $requests_hidden | ${results[hidden.wake]} |"
echo "${results[shown]} | | $requests_shown | ${results[shown.wake]} |"
echo "${results[shown, 3 monitors]} | | | | ${results[shown, 3 monitors.wake]} |"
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
    measure hidden 0 "$1"
    printf '| %s | %d | %s | %s | %s | %s |\n' "$name" $(((ready - started) / 1000000)) "${memory[0]}" "${cpu[0]}" \
        "$server" "${wakeups[0]}"
}
echo '| program | ready (ms) | private MiB | CPU per tick (µs) | X server CPU per tick (µs) | wakeups per second |'
echo '|---|---|---|---|---|---|'
peer velmora3 "$velmora3"
peer "xclock -digital -update 1" "xclock -digital -update 1"
peer 'conky ${uptime}' "conky -c $DESKTOP_DIR/conky.conf"
desktop_bus
mkdir -p "$XDG_CONFIG_HOME/lxqt"
sed 's/^plugins=.*/plugins=statusnotifier/' /usr/share/lxqt/panel.conf >"$XDG_CONFIG_HOME/lxqt/panel.conf"
desktop_watcher_host lxqt-panel lxqt-panel
peer 'velmora3, its icon a StatusNotifierItem' "$velmora3"
