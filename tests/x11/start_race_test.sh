#!/bin/bash
# Twenty copies started at the same moment leave exactly one running; the others exit 0.
source "$(dirname "$0")/lib.sh"

desktop_start
copies=()
for _ in $(seq 20); do
    start_program
    copies+=("$STARTED")
done
alive() {
    local pid
    for pid in "${copies[@]}"; do
        running "$pid" && echo "$pid"
    done
}
# A later copy lives until the first has taken its hand-over, which the first does from its loop, one
# call at a time: with twenty at once (and a slow build, under a sanitizer) that takes a while.
wait_until 600 eval '[ "$(alive | wc -l)" -le 1 ]'
first=($(alive))
check "exactly one of twenty simultaneous copies runs (${#first[@]} do)" test "${#first[@]}" = 1
check "and it is up, with its application window" has_leader "${first[0]}"
for pid in "${copies[@]}"; do
    [ "$pid" = "${first[0]}" ] || check "copy $pid gave way with exit code 0" ended_with "$pid" 0
done
finish
