#!/bin/bash
# What the readout costs while it sits idle, beside peers users already run for a live one-second
# readout (xclock -digital -update 1, and conky showing ${uptime}), one after another on the same
# throwaway desktop; and last with its icon a StatusNotifierItem, on a session bus whose watcher is
# lxqt-panel's status tray. Prints a Markdown table.
#   bench/idle.sh [SECONDS]    the idle window each program is measured over (30 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/deps.sh linux desktop bench
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora3 x11_driver >/dev/null
velmora3=$PWD/build/linux/src/x11/velmora3

export X11_DRIVER=$PWD/build/linux/tests/x11/x11_driver
source tests/lib/desktop.sh
pid=
stop() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    desktop_stop
}
trap stop EXIT
desktop_start 800x600
desktop_panel
server_pid=${DESKTOP_PIDS[0]}

cat >"$DESKTOP_DIR/conky.conf" <<'CONKY'
conky.config = { out_to_x = true, out_to_console = false, own_window = true, own_window_type = 'normal',
                 update_interval = 1, double_buffer = true, background = false, use_xft = true,
                 font = 'DejaVu Sans:size=10' }
conky.text = [[${uptime}]]
CONKY

cpu_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
status_field() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
private_kib() { awk '/^Private_(Clean|Dirty):/ { sum += $2 } END { print sum }' "/proc/$1/smaps_rollup"; }
now_ns() { date +%s%N; }

# Ready and idle: the first moment after which the process uses no CPU for 300 ms.
wait_idle() {
    local last quiet_since
    last=$(cpu_ns "$1")
    quiet_since=$(now_ns)
    while (($(now_ns) - quiet_since < 300000000)); do
        sleep 0.01
        local cpu
        cpu=$(cpu_ns "$1")
        if ((cpu != last)); then
            last=$cpu
            quiet_since=$(now_ns)
        fi
    done
    echo "$quiet_since"
}

measure() {
    local name=$1
    shift
    local started ready cpu0 cpu1 x0 x1 switches0 switches1
    started=$(now_ns)
    "$@" >/dev/null 2>&1 &
    pid=$!
    ready=$(wait_idle "$pid")
    cpu0=$(cpu_ns "$pid")
    x0=$(cpu_ns "$server_pid")
    switches0=$(status_field "$pid" voluntary_ctxt_switches)
    sleep "$seconds"
    cpu1=$(cpu_ns "$pid")
    x1=$(cpu_ns "$server_pid")
    switches1=$(status_field "$pid" voluntary_ctxt_switches)
    printf '| %s | %d | %.1f | %.1f | %.0f | %.0f | %.2f |\n' "$name" $(((ready - started) / 1000000)) \
        "$(bc -l <<<"$(status_field "$pid" VmHWM) / 1024")" "$(bc -l <<<"$(private_kib "$pid") / 1024")" \
        "$(bc -l <<<"($cpu1 - $cpu0) / $seconds / 1000")" "$(bc -l <<<"($x1 - $x0) / $seconds / 1000")" \
        "$(bc -l <<<"($switches1 - $switches0) / $seconds")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

echo "Idle over ${seconds} s on Xvfb + openbox + tint2, $(nproc) cores, $(date +%F)"
echo
echo '| program | ready (ms) | peak RSS (MiB) | private (MiB) | CPU per tick (µs) | X server CPU per tick (µs) | wakeups per second |'
echo '|---|---|---|---|---|---|---|'
measure velmora3 "$velmora3"
measure "xclock -digital -update 1" xclock -digital -update 1
measure 'conky ${uptime}' conky -c "$DESKTOP_DIR/conky.conf"
desktop_bus
mkdir -p "$XDG_CONFIG_HOME/lxqt"
sed 's/^plugins=.*/plugins=statusnotifier/' /usr/share/lxqt/panel.conf >"$XDG_CONFIG_HOME/lxqt/panel.conf"
desktop_watcher_host lxqt-panel lxqt-panel
measure 'velmora3, its icon a StatusNotifierItem' "$velmora3"
