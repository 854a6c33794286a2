#!/bin/bash
# Without a display the program says so on stderr and exits 1: no abort, no core dump. A display
# that takes the connection and never answers is given ten seconds, then named the same way.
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

# A TCP display on the loopback that accepts and says nothing: the first free one from :50 on.
listener=$(mktemp)
/usr/bin/python3 -c '
import socket, sys
server = socket.socket()
for number in range(50, 100):
    try:
        server.bind(("127.0.0.1", 6000 + number))
        break
    except OSError:
        continue
server.listen(4)
print(number, flush=True)
held = []
while True:
    held.append(server.accept()[0])
' >"$listener" &
silent=$!
for _ in $(seq 50); do [ -s "$listener" ] && break; sleep 0.1; done
number=$(cat "$listener")
output=$(DISPLAY=127.0.0.1:$number timeout 60 "$VELMORA3" 2>&1 >/dev/null)
code=$?
kill "$silent"
wait "$silent" 2>/dev/null
rm -f "$listener"
if [ "$code" = 1 ] && [[ $output == *"\"127.0.0.1:$number\" did not answer"* ]]; then
    echo "ok - a display that never answers is named: $output"
else
    echo "not ok - a display that never answers is named (exit $code): $output"
    failures=1
fi
exit $failures
