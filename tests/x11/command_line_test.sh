#!/bin/bash
# The command line: --help prints the usage and --version the name and version, on stdout with exit
# status 0, touching nothing (no autostart entry written, nothing handed to a running copy, no display
# needed); an option the program does not have prints the usage on stderr with exit status 2.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
entry=$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop
start_program
first=$STARTED
require "a first copy runs" wait_until 50 has_leader "$first"
require "and writes its entry" wait_until 50 test -f "$entry"
rm "$entry"
# Stopped, it would keep a start that hands over waiting for ten seconds, which ends with status 1.
kill -STOP "$first"

# run ARGUMENTS...: the program's status, stdout and stderr in $code, $out and $err.
run() {
    code=0
    timeout 20 "$VELMORA3" "$@" >"$DESKTOP_DIR/out" 2>"$DESKTOP_DIR/err" || code=$?
    out=$(cat "$DESKTOP_DIR/out") err=$(cat "$DESKTOP_DIR/err")
}
# say WHAT: the checks of a run that ends at once with status 0 and its answer on stdout alone.
answered() {
    check "$1: exit status 0, not a hand-over to the stopped copy ($code)" test "$code" = 0
    check "$1: nothing on stderr" test -z "$err"
}
for option in --help -h; do
    run "$option"
    answered "$option"
    check "$option: the usage on stdout" eval '[[ "$out" == "Usage: velmora3 [--help | --version]"* ]]'
done
check "--help: which names the autostart entry and the manual" \
    eval '[[ "$out" == *mVk_vlmr3.desktop* && "$out" == *"velmora3(1)"* ]]'
run --version
answered --version
check "--version: the name and version" eval '[[ "$out" =~ ^"Velmora Mini 3 "[0-9]+\.[0-9]+\.[0-9]+$ ]]'
DISPLAY= run --help
answered "--help without a display"
run --frobnicate
check "an unknown option: exit status 2 ($code)" test "$code" = 2
check "an unknown option: named on stderr, with the usage" \
    eval '[[ "$err" == "velmora3: no such option: --frobnicate"*"Usage: velmora3"* ]]'
check "an unknown option: nothing on stdout" test -z "$out"
check "no run wrote the autostart entry" test ! -e "$entry"

kill -CONT "$first"
"$X11_DRIVER" close "$(leader_of "$first")"
check "the running copy took no call meanwhile and ends when asked" ended_with "$first" 0
finish
