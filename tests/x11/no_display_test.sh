#!/bin/bash
# Without a display the program says so on stderr and exits 1: no abort, no core dump.
: "${VELMORA3:?the program under test}"
output=$(env -u DISPLAY "$VELMORA3" 2>&1 >/dev/null)
code=$?
failures=0
if [ "$code" = 1 ]; then echo "ok - exits 1"; else echo "not ok - exits 1 (got $code)"; failures=1; fi
if [ "$(printf '%s\n' "$output" | wc -l)" = 1 ] && [[ $output == velmora3:*display* ]]; then
    echo "ok - one clear line on stderr: $output"
else
    echo "not ok - one clear line on stderr, got: $output"
    failures=1
fi
output=$(DISPLAY=:9999 "$VELMORA3" 2>&1 >/dev/null)
code=$?
if [ "$code" = 1 ] && [[ $output == *'":9999"'* ]]; then
    echo "ok - an unreachable display is named: $output"
else
    echo "not ok - an unreachable display is named (exit $code): $output"
    failures=1
fi
exit $failures
