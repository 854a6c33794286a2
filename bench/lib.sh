# What the idle benchmarks share: reading a process's cost from /proc, waiting until it is idle, and
# the median of rounds. Sourced by bench/idle.sh, bench/wine_idle.sh and bench/resize_flood.sh.

# CPU time in ns, summed over the process's threads (a Wine process works on more than one), in
# whole digits: awk would write a sum past 2^31 in its six-digit exponent form.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
private_kib() { awk '/^Private_(Clean|Dirty):/ { sum += $2 } END { print sum }' "/proc/$1/smaps_rollup"; }
now_ns() { date +%s%N; }

# The processes a benchmark started and has not ended yet. finish ends them, and waits for each.
pids=()
finish() {
    local p
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true
    done
    pids=()
}
# stop_on_exit: however the benchmark ends, its processes end, then its desktop.
stop_on_exit() { trap 'finish; desktop_stop' EXIT; }

# Ready and idle: prints the first moment after which the process uses no CPU for 300 ms.
wait_idle() {
    local last quiet_since cpu
    last=$(cpu_ns "$1")
    quiet_since=$(now_ns)
    while (($(now_ns) - quiet_since < 300000000)); do
        sleep 0.01
        cpu=$(cpu_ns "$1")
        if ((cpu != last)); then
            last=$cpu
            quiet_since=$(now_ns)
        fi
    done
    echo "$quiet_since"
}

# median_range VALUES...: "median (min–max)" of the values.
median_range() {
    local sorted
    sorted=($(printf '%s\n' "$@" | sort -g))
    local n=${#sorted[@]}
    if ((n == 1)); then
        echo "${sorted[0]}"
    else
        echo "${sorted[n / 2]} (${sorted[0]}–${sorted[n - 1]})"
    fi
}
