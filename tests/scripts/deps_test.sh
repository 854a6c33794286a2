#!/bin/bash
# What the set-up asks apt for, with stand-ins for apt-get (which writes down what it is asked, and
# can be told to find apt's lock held) and dpkg-query (for which nothing is installed) first on the
# PATH: scripts/run.sh with no display asks for the build's packages and the throwaway desktop's
# alone, and deps.sh waits while another apt holds the lock, saying so once.
source "$(dirname "$0")/../lib/check.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# apt-get fails with apt's own words while $work/locked holds a count above 0, one try at a time.
cat >"$work/bin/apt-get" <<STANDIN
#!/bin/bash
echo "\$*" >>"$work/asked"
held=\$(cat "$work/locked" 2>/dev/null || echo 0)
if ((held > 0)); then
    echo \$((held - 1)) >"$work/locked"
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 123 (apt-get)" >&2
    exit 100
fi
STANDIN
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
# run.sh's next step after its packages: a stand-in that stops it there.
printf '#!/bin/sh\nexit 3\n' >"$work/bin/cmake"
# sudo as root needs none; as a user, a stand-in that runs the command.
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export PATH=$work/bin:$PATH

# installed: the packages of the last install asked for, sorted, one a line.
installed() { grep ' install ' "$work/asked" | tail -n1 | sed 's/.*--no-install-recommends //' | tr ' ' '\n' | sort -u; }
# group GROUP: the packages deps.sh lists for a group, sorted.
group() { sed -n "s/^    $1) packages+=(\\(.*\\)) ;;$/\\1/p" "$root/scripts/deps.sh" | tr ' ' '\n' | sort -u; }

env -u DISPLAY "$root/scripts/run.sh" >"$work/run.log" 2>&1
check "run.sh without a display goes on to the build once its packages are in" test $? = 3
check "it asks for the build's packages and the throwaway desktop's, nothing more" \
    test "$(installed)" = "$({ group linux; group run; } | sort -u)"
check "neither a test desktop nor a second panel among them" eval '! installed | grep -qx "gnome-shell\|xfce4-panel\|sway"'
rm -f "$work/asked"
DISPLAY=:0 "$root/scripts/run.sh" >"$work/run.log" 2>&1
check "run.sh on a desktop asks for the build's packages alone" test "$(installed)" = "$(group linux)"

rm -f "$work/asked"
echo 2 >"$work/locked"
"$root/scripts/deps.sh" run >"$work/deps.log" 2>&1
check "another apt holding the lock: deps.sh waits for it and installs" test $? = 0
check "saying once that it waits" test "$(grep -c 'waiting for it to finish' "$work/deps.log")" = 1
check "having tried again ($(grep -c . "$work/asked") tries)" test "$(grep -c . "$work/asked")" = 4
echo 100 >"$work/locked"
DEPS_LOCK_WAIT=0 "$root/scripts/deps.sh" run >"$work/deps.log" 2>&1
check "a lock held past the wait: deps.sh fails" test $? != 0
check "with apt's own words" grep -q 'Could not get lock' "$work/deps.log"
finish
