#!/bin/bash
# A later start's hand-over is bounded: when the running copy does not take its call, or another
# process of the user holds the program's single-instance name, the start says so on stderr and in
# an error box and exits 1, having written nothing. Callers that never finish do not hold up the
# running copy. The name is a socket file in the user's runtime folder, which another user cannot
# take; without that folder it is an abstract name, which another user can.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
entry=$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop
# (--all: xdotool otherwise takes a window that matches either the process or the name.)
error_box_of() {
    xdotool search --all --onlyvisible --pid "$1" --name '^Application Error$' 2>/dev/null | head -n1
}
has_error_box() { [ -n "$(error_box_of "$1")" ]; }
open_fds() { find "/proc/$1/fd" -mindepth 1 | wc -l; }

# failed_starts COUNT TEXT WHAT: COUNT starts at once each show an error box within the hand-over's
# bound, say TEXT on stderr, and exit 1 once the box is closed; none writes the autostart entry.
failed_starts() {
    local pids=() logs=() i
    for ((i = 1; i <= $1; i++)); do
        start_program
        pids[i]=$STARTED logs[i]=$STARTED_LOG
    done
    for ((i = 1; i <= $1; i++)); do
        check "$3: start $i shows an error box within the bound" wait_until 150 has_error_box "${pids[i]}"
        check "$3: start $i says on stderr: $2" grep -q "^velmora3: .*$2" "${logs[i]}"
        "$X11_DRIVER" close "$(error_box_of "${pids[i]}")"
        check "$3: start $i exits 1 once its box is closed" ended_with "${pids[i]}" 1
    done
    check "$3: no start wrote the autostart entry" test ! -e "$entry"
}

# In a process group of its own, which this script holds: a stopped process in a group whose holder
# is gone is sent SIGHUP by the kernel once another of the group's processes ends (as those of tests
# run beside this one under ctest -j do).
set -m
start_program
set +m
first=$STARTED
check "the first copy comes up" wait_until 50 has_leader "$first"
name=$(instance_name "$first")
check "it takes calls on a socket in the user's runtime folder ($name)" eval '[[ "$name" == "$XDG_RUNTIME_DIR"/* ]]'

check "and writes its autostart entry" wait_until 50 test -f "$entry"
rm -f "$entry"

kill -STOP "$first"
failed_starts 1 "did not answer within 10 seconds" "the running copy stopped"
kill -CONT "$first"
check "continued, the running copy carries on" has_leader "$first"
start_program
check "and a later start gives way to it with exit code 0" ended_with "$STARTED" 0
check "having written no autostart entry" test ! -e "$entry"

# Twenty callers that connect and never finish: the running copy keeps a bounded number of them
# open, closes those it took once the hand-over's bound has passed, and runs on.
fds=$(open_fds "$first")
/usr/bin/python3 - "$name" 20 14 >"$DESKTOP_DIR/idle.log" <<'EOF' &
import socket, sys, time

name, count, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
calls = []
# A full listen queue is retried a moment: the running copy takes some calls off it.
give_up = time.monotonic() + 5
while len(calls) < count and time.monotonic() < give_up:
    call = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    call.setblocking(False)
    try:
        call.connect(name if name.startswith("/") else "\0" + name[1:])
        calls.append(call)
    except BlockingIOError:
        call.close()
        time.sleep(0.05)
print("connected", len(calls), flush=True)
time.sleep(seconds)


def closed(call):
    try:
        return call.recv(1) == b""
    except BlockingIOError:
        return False
    except ConnectionError:
        return True


print("dropped", sum(map(closed, calls)), flush=True)
time.sleep(600)
EOF
idle=$!
STARTED_PIDS+=("$idle")
check "twenty idle callers connect" wait_until 50 grep -qx 'connected 20' "$DESKTOP_DIR/idle.log"
# Once it has taken what it takes.
desktop__settled 'open_fds "$first"' 50
check "the running copy keeps fewer of them open than there are" test $(($(open_fds "$first") - fds)) -lt 20
check "and closes those it took after the bound" \
    wait_until 150 grep -q '^dropped [1-9]' "$DESKTOP_DIR/idle.log"
kill "$idle"
wait "$idle" 2>/dev/null
start_program
check "once they are gone a later start gives way with exit code 0" ended_with "$STARTED" 0
"$X11_DRIVER" close "$(leader_of "$first")"
check "and a close request ends the running copy with exit code 0" ended_with "$first" 0

# squat PLACE listen|bind [COMMAND...]: another process takes the place, listening (never accepting)
# or only bound, run through COMMAND (to be another user); it says "squatting" once it has. A socket
# file's lock is held as the running copy holds it.
squat() {
    local place=$1 how=$2
    shift 2
    squat_log=$DESKTOP_DIR/squat-$RANDOM.log
    "$@" /usr/bin/python3 -c 'import fcntl, os, socket, sys, time
place, how = sys.argv[1], sys.argv[2]
squatter = socket.socket(socket.AF_UNIX)
if place.startswith("/"):
    lock = os.open(place[: -len(".socket")] + ".lock", os.O_RDWR | os.O_CREAT, 0o600)
    fcntl.flock(lock, fcntl.LOCK_EX)
    if os.path.exists(place):
        os.unlink(place)
    squatter.bind(place)
else:
    squatter.bind("\0" + place[1:])
if how == "listen":
    squatter.listen(1)
print("squatting", flush=True)
time.sleep(600)' "$place" "$how" >"$squat_log" 2>&1 &
    squatter=$!
    STARTED_PIDS+=("$squatter")
}
squatting() { wait_until 50 grep -q squatting "$squat_log"; }
unsquat() {
    kill "$squatter" 2>/dev/null
    wait "$squatter" 2>/dev/null
}

# Its listen queue takes two calls: the third start finds it full.
squat "$name" listen
require "a process of this user takes the place, listening" squatting
failed_starts 3 "did not answer within 10 seconds" "a process of this user listening on the name"
unsquat
squat "$name" bind
require "a process of this user takes the place, bound" squatting
failed_starts 1 "takes no calls" "a process of this user bound to the name, not listening"
unsquat

# Another user can neither enter the runtime folder nor, with the name not there, keep a start from
# running; where there is no runtime folder, the abstract name is all there is, and another user who
# takes it first is told from a copy of the user's own.
keys=${name##*/velmora3-}
keys=${keys%.socket}
abstract=@velmora3-$(id -u)-$keys
if [ "$(id -u)" = 0 ]; then
    # File modes bind root too, as they bind the user.
    nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --bounding-set -dac_override,-dac_read_search)
    squat "$name" listen "${nobody[@]}"
    check "another user cannot take the socket in the user's runtime folder" \
        eval 'wait_until 50 grep -q PermissionError "$squat_log"'
    unsquat
    squat "$abstract" listen "${nobody[@]}"
    require "another user takes the abstract name" squatting
    start_program
    check "with another user on the abstract name, a start is a first copy" wait_until 50 has_leader "$STARTED"
    "$X11_DRIVER" close "$(leader_of "$STARTED")"
    check "and ends when asked" ended_with "$STARTED" 0
    rm -f "$entry"
    unset XDG_RUNTIME_DIR
    failed_starts 1 "Another user's process holds" "no runtime folder, another user's process on the name"
    export XDG_RUNTIME_DIR=$DESKTOP_DIR/runtime
    unsquat
else
    echo "ok - # skip another user's process on the name: it takes root to be another user"
fi
unset XDG_RUNTIME_DIR
start_program
check "without a runtime folder a start is a first copy" wait_until 50 has_leader "$STARTED"
check "on the abstract name" eval '[ "$(instance_name "$STARTED")" = "$abstract" ]'
if [ "$(id -u)" = 0 ]; then
    # Another user can reach the abstract name, but cannot drive the copy behind it.
    "${nobody[@]}" /usr/bin/python3 -c 'import socket, sys
call = socket.socket(socket.AF_UNIX)
call.settimeout(10)
call.connect("\0" + sys.argv[1][1:])
call.shutdown(socket.SHUT_WR)
print("answer", call.recv(1), flush=True)' "$abstract" >"$DESKTOP_DIR/forged.log" 2>&1
    check "another user's call on the abstract name is closed unanswered" grep -qx "answer b''" "$DESKTOP_DIR/forged.log"
    first=$STARTED
    start_program
    check "while a call of the user's own is taken, and its start gives way" ended_with "$STARTED" 0
    STARTED=$first
fi
"$X11_DRIVER" close "$(leader_of "$STARTED")"
check "and ends when asked" ended_with "$STARTED" 0
export XDG_RUNTIME_DIR=$DESKTOP_DIR/runtime

start_program
check "with the name free again a start is a first copy" wait_until 50 has_leader "$STARTED"
finish
