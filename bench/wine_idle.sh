#!/bin/bash
# What the Windows readout costs under Wine while it sits idle, hidden behind its tray icon as it
# mostly is, side by side in one run with its floor (bench/floor_win32: a tray icon and a timer
# that makes the text): start to tray icon, private memory, CPU per tick of the program and of the
# shell that answers it (explorer.exe), wineserver requests per tick, and wakeups per second. Each
# figure is the median of several rounds, with their range. Prints Markdown.
#   bench/wine_idle.sh [SECONDS [ROUNDS]]   the idle window of each measurement (20) and the rounds (3)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
rounds=${2:-3}

if [ -z "${WINE_IDLE_INSIDE:-}" ]; then
    scripts/deps.sh linux desktop windows bench
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target velmora3 floor_win32 start_win32 >/dev/null
    cmake --preset linux >/dev/null
    cmake --build --preset linux --target x11_driver >/dev/null
    export X11_DRIVER=$PWD/build/linux/tests/x11/x11_driver WINE_IDLE_INSIDE=1
    exec tests/win32/wine_desktop.sh "$0" "$seconds" "$rounds"
fi

# Inside the Wine session of tests/win32/wine_desktop.sh from here on.
source bench/lib.sh
build=$PWD/build/windows
velmora3=$build/src/win32/velmora3.exe
floor=$build/bench/floor_win32.exe
starter=$build/bench/start_win32.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Linux process of a Windows program of this session, by the end of its Windows path.
wine_pid() {
    local path=$1 proc program
    for proc in /proc/[0-9]*; do
        IFS= read -r -d '' program <"$proc/cmdline" 2>/dev/null || continue
        if [[ ${program,,} == *"${path,,}" ]] && grep -qzxF "WINEPREFIX=$WINEPREFIX" "$proc/environ" 2>/dev/null; then
            echo "${proc#/proc/}"
            return
        fi
    done
    return 1
}
windows_path() { winepath -w "$1" 2>/dev/null; }

switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches:/ { sum += $2 } END { print sum }'; }
# start EXE ARGUMENTS CLASS ID: starts it through the start-to-icon clock, whose answer is in
# $start_ms; the program's Linux PID is in $pid. finish_one closes it.
hold=
start() {
    local out=$work/start.out
    : >"$out"
    exec {hold}> >(exec wine "$starter" "$(windows_path "$1")" "$2" "$3" "$4" >"$out" 2>/dev/null)
    for _ in $(seq 600); do
        [ -s "$out" ] && break
        sleep 0.1
    done
    start_ms=$(head -n1 "$out" | tr -d '\r')
    [ -n "$start_ms" ] || { echo "wine_idle.sh: $1 showed no tray icon" >&2; exit 1; }
    pid=$(wine_pid "$(windows_path "$1")")
    wait_idle "$pid" >/dev/null
}
finish_one() {
    exec {hold}>&-
    while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v mVk_vlmr3 /f </dev/null >/dev/null 2>&1 || true
}

# measure EXE ARGUMENTS CLASS ID: sets $memory (private MiB), $cpu and $shell_cpu (µs a tick) and
# $wakeups (a second) over the window, after a settling time.
measure() {
    local cpu0 cpu1 shell0 shell1 switches0 switches1 shell
    start "$@"
    shell=$(wine_pid '\explorer.exe')
    sleep 5
    cpu0=$(cpu_ns "$pid") shell0=$(cpu_ns "$shell") switches0=$(switches "$pid")
    sleep "$seconds"
    cpu1=$(cpu_ns "$pid") shell1=$(cpu_ns "$shell") switches1=$(switches "$pid")
    memory=$(printf '%.2f' "$(bc -l <<<"$(private_kib "$pid") / 1024")")
    cpu=$(printf '%.0f' "$(bc -l <<<"($cpu1 - $cpu0) / $seconds / 1000")")
    shell_cpu=$(printf '%.0f' "$(bc -l <<<"($shell1 - $shell0) / $seconds / 1000")")
    wakeups=$(printf '%.2f' "$(bc -l <<<"($switches1 - $switches0) / $seconds")")
    finish_one
}

# requests EXE ARGUMENTS CLASS ID: the program's wineserver requests per tick, from the server's
# own trace of every request (a server restarted to trace, which slows everyone: no other figure is
# taken meanwhile).
requests() {
    local trace=$work/server.trace from to
    wineserver -k
    wineserver -w
    wineserver -f -d1 -p 2>"$trace" &
    local server=$!
    start "$@"
    sleep 5
    from=$(wc -l <"$trace")
    sleep "$seconds"
    to=$(wc -l <"$trace")
    local linux_pid=$pid
    finish_one
    wineserver -k
    wait "$server" || true
    # A request line is "TID: name( ...": the threads of the process are those whose first thread
    # told the server its Linux PID, and those it created.
    /usr/bin/python3 - "$trace" "$from" "$to" "$linux_pid" "$seconds" <<'PY'
import re, sys
path, start, end, linux_pid, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], float(sys.argv[5])
request = re.compile(r'^([0-9a-f]+): (\w+)\((.*)$')
lines = open(path, errors='replace').read().split('\n')
ours, first = set(), None
for line in lines[:end]:
    match = request.match(line)
    if not match:
        continue
    thread, name, rest = match.groups()
    if name == 'init_first_thread' and not rest.startswith(')') and f'unix_pid={linux_pid},' in rest:
        ours.add(thread)
    elif name == 'new_thread' and rest.startswith(') = 0') and thread in ours:
        ours.add(re.search(r'tid=([0-9a-f]+)', rest).group(1))
count = sum(1 for line in lines[start:end]
            if (match := request.match(line)) and match.group(1) in ours and not match.group(3).startswith(') = '))
print(f'{count / seconds:.1f}')
PY
}

ours=("$velmora3" "" Velmora3Form 100)
theirs=("$floor" hidden VelmoraFloor 1)
declare -A figures
for ((round = 0; round < rounds; round++)); do
    for side in ours floor; do
        if [ $side = ours ]; then program=("${ours[@]}"); else program=("${theirs[@]}"); fi
        measure "${program[@]}"
        figures[$side.start]+=" $start_ms" figures[$side.memory]+=" $memory" figures[$side.cpu]+=" $cpu"
        figures[$side.shell]+=" $shell_cpu" figures[$side.wakeups]+=" $wakeups"
    done
done
for side in ours floor; do
    if [ $side = ours ]; then program=("${ours[@]}"); else program=("${theirs[@]}"); fi
    for ((round = 0; round < rounds; round++)); do
        figures[$side.requests]+=" $(requests "${program[@]}")"
    done
done

row() { echo "| $1 | $(median_range ${figures[ours.$2]}) | $(median_range ${figures[floor.$2]}) |"; }
echo "Under Wine $(wine --version), hidden, $seconds s a measurement, $rounds rounds, on Xvfb + openbox + tint2; $(nproc) cores, $(date +%F)"
echo
echo '| velmora3.exe against its floor | velmora3 | floor |'
echo '|---|---|---|'
row 'start to tray icon (ms)' start
row 'private MiB' memory
row 'CPU per tick (µs)' cpu
row "the shell's CPU per tick (µs)" shell
row 'wineserver requests per tick' requests
row 'wakeups per second' wakeups
