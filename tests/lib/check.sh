# The checks every test script reports with, one line each ("ok - ..." or "not ok - ..."), and its
# end: source this, call check and friends, then finish, which exits non-zero when any failed.
FAILURES=0
PASSES=0
pass() { echo "ok - $1"; PASSES=$((PASSES + 1)); }
fail() { echo "not ok - $1"; FAILURES=$((FAILURES + 1)); }
# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
    local description=$1
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}
# require DESCRIPTION COMMAND...: a step the rest of the test stands on; when it fails the test
# stops there, saying which.
require() {
    local description=$1
    shift
    "$@" && return
    fail "set-up: $description"
    finish
}
finish() {
    echo "$PASSES passed, $FAILURES failed"
    ((FAILURES == 0)) || exit 1
}
