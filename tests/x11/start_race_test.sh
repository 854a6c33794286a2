#!/bin/bash
# Twenty copies started at the same moment leave exactly one running; the others exit 0.
source "$(dirname "$0")/lib.sh"

desktop_start
copies=()
for _ in $(seq 20); do
    start_program
    copies+=("$STARTED")
done
alive=()
for pid in "${copies[@]}"; do
    wait_until 100 eval 'has_leader $pid || ! running $pid'
    running "$pid" && alive+=("$pid")
done
check "exactly one of twenty simultaneous copies runs (${#alive[@]} do)" test "${#alive[@]}" = 1
for pid in "${copies[@]}"; do
    [ "$pid" = "${alive[0]}" ] || check "copy $pid gave way with exit code 0" ended_with "$pid" 0
done
finish
