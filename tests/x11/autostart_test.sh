#!/bin/bash
# The autostart entry: a valid Desktop Entry in $XDG_CONFIG_HOME/autostart that starts exactly the
# program, rewritten at every start without undoing the user's own off switch; what stands in its
# place and is no entry a user wrote is replaced without being read; a folder that cannot take it
# gives the error box and leaves nothing behind.
source "$(dirname "$0")/lib.sh"

desktop_start 800x600
desktop_panel
entry=$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop
exec_of() { sed -n 's/^Exec=//p' "$entry"; }
stop_program() { "$X11_DRIVER" close "$(leader_of "$1")" && ended_with "$1" 0; }

# A copy whose path has a space and a quote in it, as a user's folder may; started under a umask
# that keeps files from others.
folder="$DESKTOP_DIR/My \"Tools\""
mkdir -p "$folder"
cp "$VELMORA3" "$folder/velmora3"
umask_before=$(umask)
umask 077
start_program "$folder/velmora3"
umask "$umask_before"
program=$STARTED
check "the entry is written in \$XDG_CONFIG_HOME/autostart" wait_until 50 test -f "$entry"
check "it is a valid Desktop Entry" desktop-file-validate "$entry"
check "of mode 644, as the desktop's own entries are, whatever the umask" test "$(stat -c %a "$entry")" = 644
check "it is an application entry with a name" grep -qx 'Type=Application' "$entry"
check "whose TryExec names the program" grep -qxF "TryExec=$folder/velmora3" "$entry"
check "a second start writes nothing" bash -c "before=\$(stat -c %Y.%i '$entry'); '$folder/velmora3'; [ \"\$(stat -c %Y.%i '$entry')\" = \"\$before\" ]"
stop_program "$program"

gio launch "$entry" &
launched=$!
STARTED_PIDS+=("$launched")
# The copy the entry started: the process whose executable is that file (in this test's own folder).
started_copy() {
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/exe" 2>/dev/null)" = "$folder/velmora3" ] && { echo "${proc#/proc/}"; return; }
    done
    return 1
}
check "launching the entry starts exactly that copy" wait_until 50 started_copy
stop_program "$(started_copy)"

# Once the program is gone, the entry left in the user's folder is passed over, not run.
mv "$folder/velmora3" "$folder/velmora3.gone"
check "an entry whose program is gone is passed over" bash -c "! gio launch '$entry' 2>/dev/null"
mv "$folder/velmora3.gone" "$folder/velmora3"

echo 'Hidden=true' >>"$entry"
echo 'X-GNOME-Autostart-enabled=false' >>"$entry"
start_program
program=$STARTED
check "the next start points the entry at itself" wait_until 50 eval '[[ "$(exec_of)" == *"${VELMORA3//\\/\\\\}"* ]]'
check "and keeps the user's Hidden=true" grep -qx 'Hidden=true' "$entry"
check "and the desktop's own off switch" grep -qx 'X-GNOME-Autostart-enabled=false' "$entry"
check "and the entry stays valid" desktop-file-validate "$entry"
stop_program "$program"

# Entries as users and their editors leave them: every rewrite validates, keeps the user's own
# lines and means what the entry meant.
# rewrite NAME TEXT: starts the program on an entry of that text (printf %b) and waits for its rewrite.
rewrite() {
    printf '%b' "$2" >"$entry"
    start_program
    program=$STARTED
    check "$1: the entry is rewritten" wait_until 50 grep -qx 'Icon=velmora3' "$entry"
    check "$1: and validates" desktop-file-validate "$entry"
    stop_program "$program"
}
kept() { grep -qxF "$1" "$entry"; }
rewrite "CRLF" '[Desktop Entry]\r\nType=Application\r\nName=Old\r\nExec=old\r\nHidden=true\r\nX-GNOME-Autostart-enabled=false'
check "CRLF: keeps Hidden=true" kept 'Hidden=true'
check "CRLF: and the desktop's off switch" kept 'X-GNOME-Autostart-enabled=false'
check "CRLF: written with LF" bash -c "! grep -q $'\r' '$entry'"
rewrite "the user's lines" '# mine\n[Desktop Entry]\nExec=old\nComment=Mine\nName[de]=Meins\nX-GNOME-Autostart-Delay=5\nX-KDE-autostart-phase=2\n[X-Other]\nKey=value\n'
for line in '# mine' 'Comment=Mine' 'Name[de]=Meins' 'X-GNOME-Autostart-Delay=5' 'X-KDE-autostart-phase=2' '[X-Other]' 'Key=value'; do
    check "the user's lines: keeps $line" kept "$line"
done
rewrite "repeated and invalid lines" '[Desktop Entry]\nExec=old\nHidden=true\nHidden=false\nComment=caf\xe9\nnot a line\nFoo=1\nBad_Key=1\nTerminal=yes\n[Other]\nA=1\n[Desktop Entry]\nNoDisplay=maybe\n'
check "repeated and invalid lines: the last Hidden, as desktops read it" eval "kept Hidden=false && ! kept Hidden=true"
check "repeated and invalid lines: a plain boolean mended" kept 'Terminal=true'
rewrite "a byte order mark and another group first" '\xef\xbb\xbf[X-First]\nA=1\n[Desktop Entry]\nExec=old\nHidden=true\n'
check "a byte order mark and another group first: keeps Hidden=true" kept 'Hidden=true'
check "a byte order mark and another group first: and the group, after the main one" eval \
    '[ "$(grep -n "^\[" "$entry" | cut -d: -f2 | tr "\n" " ")" = "[Desktop Entry] [X-First] " ]'

# The entry keeps the mode the user gave it.
for mode in 600 444; do
    printf '[Desktop Entry]\nType=Application\nName=N\nExec=x\nHidden=true\n' >"$entry"
    chmod "$mode" "$entry"
    start_program
    program=$STARTED
    check "an entry of mode $mode: rewritten" wait_until 50 grep -qx 'Icon=velmora3' "$entry"
    check "an entry of mode $mode: keeps its mode ($(stat -c %a "$entry"))" test "$(stat -c %a "$entry")" = "$mode"
    stop_program "$program"
done
rm -f "$entry"

# What stands in the entry's place and is no entry a user wrote is replaced, not read: a FIFO
# (whose open would wait for a writer), a link to an endless device; of a file past the 64 KiB an
# entry may take, only those 64 KiB are read. A soft memory limit keeps a reader that does not stop
# from taking the machine (not for a build under AddressSanitizer, which maps terabytes of shadow
# memory at start).
ldd "$VELMORA3" | grep -q libasan || ulimit -S -v $((1024 * 1024))
replaced_promptly() {
    start_program
    program=$STARTED
    check "$1: the program docks its tray icon" wait_until 50 has_tray_icon
    check "$1: and writes a valid entry in its place" wait_until 50 eval \
        '[ -f "$entry" ] && [ ! -L "$entry" ] && desktop-file-validate "$entry"'
    if stop_program "$program"; then pass "$1: and still answers"; else fail "$1: and still answers"; kill "$program"; fi
}
# user_entry FILE SIZE: an entry of the user's that turns autostart off, padded with comments.
user_entry() {
    rm -f "$1"
    { printf '[Desktop Entry]\nType=Application\nName=N\nExec=x\nHidden=true\n'; yes '# padding'; } |
        head -c $(($2 - 1)) >"$1"
    echo >>"$1"
}
rm "$entry"
mkfifo "$entry"
replaced_promptly "a FIFO"
rm "$entry"
ln -s /dev/zero "$entry"
replaced_promptly "a link to /dev/zero"
within_64k() { (($(stat -c %s "$entry") <= 64 * 1024)); }
user_entry "$entry" 71679
replaced_promptly "an entry past 64 KiB"
check "is rewritten within 64 KiB" within_64k
check "keeping the Hidden=true in its first 64 KiB" grep -qx Hidden=true "$entry"
# An entry just short of the limit, which our own keys would take past it.
user_entry "$entry" 65474
start_program
program=$STARTED
check "an entry our keys would take past 64 KiB is rewritten" wait_until 50 grep -qx Icon=velmora3 "$entry"
stop_program "$program"
check "within 64 KiB" within_64k
check "keeping its Hidden=true" grep -qx Hidden=true "$entry"
check "and validates" desktop-file-validate "$entry"
start_program
program=$STARTED
check "the next start comes up on it" wait_until 50 has_tray_icon
stop_program "$program"
check "and keeps its Hidden=true" grep -qx Hidden=true "$entry"
user_entry "$DESKTOP_DIR/user.desktop" $((64 * 1024))
ln -sf "$DESKTOP_DIR/user.desktop" "$entry"
start_program
program=$STARTED
check "an entry of 64 KiB, through a link, is read" wait_until 50 eval '[ ! -L "$entry" ] && grep -qx Hidden=true "$entry"'
stop_program "$program"

# The user's off switch wherever it stands in an entry of megabytes: the rewrite keeps it, within
# 64 KiB. large_entry NAME: rewrites the entry its function of that name prints, and checks.
large_entry() {
    "$1" >"$entry"
    start_program
    program=$STARTED
    check "Hidden=true $2: the entry is rewritten" wait_until 50 grep -qx Icon=velmora3 "$entry"
    check "Hidden=true $2: and kept" grep -qx Hidden=true "$entry"
    check "Hidden=true $2: within 64 KiB" within_64k
    check "Hidden=true $2: and the entry validates" desktop-file-validate "$entry"
    stop_program "$program"
}
at_the_end() { printf '[Desktop Entry]\nName=N\nExec=x\n'; yes '# padding' | head -n 7000; echo Hidden=true; }
after_a_long_line() { printf '[Desktop Entry]\nName=N\nExec=x\nComment='; head -c 1M /dev/zero | tr '\0' x; printf '\nHidden=true\n'; }
in_the_last_group() {
    printf '[Desktop Entry]\nName=N\nExec=x\n'
    seq 10000 | sed 's/.*/[X-Group&]\nKey=value/'
    printf '[Desktop Entry]\nHidden=true\n'
}
large_entry at_the_end "at the end of an entry of 66 KiB"
large_entry after_a_long_line "after a line of a megabyte"
large_entry in_the_last_group "in the last of ten thousand groups"
ulimit -S -v unlimited

# Where the entry cannot be written, the error box says so, and the same line on stderr: the
# entry's path and the system's reason; nothing is left in the folder.
error_box() { xdotool search --all --onlyvisible --pid "$1" --name '^Vemora Mini 3$' 2>/dev/null | head -n1; }
# launcher NAME CONFIG COMMAND: a script that starts the program with XDG_CONFIG_HOME=CONFIG by the
# bash COMMAND, which ends by running "$@" (the program) in its place, so that it keeps the PID.
launcher() {
    printf '#!/bin/bash\nexport XDG_CONFIG_HOME=%q\nset -- "$VELMORA3"\n%s\n' "$2" "$3" >"$DESKTOP_DIR/start-$1"
    chmod +x "$DESKTOP_DIR/start-$1"
}
# write_fails WHAT LAUNCHER CONFIG REASON: started by the launcher, the program gives the error box
# and says on stderr that it could not write its entry in CONFIG, for REASON; the folder holds
# nothing but the entry, if any; once the box is answered the readout is shown.
write_fails() {
    local what=$1 config=$3 reason=$4 box
    start_program "$DESKTOP_DIR/start-$2"
    program=$STARTED
    check "$what: the write gives an error box" wait_until 50 eval '[ -n "$(error_box $program)" ]'
    box=$(error_box "$program")
    local said="velmora3: Could not write $config/autostart/mVk_vlmr3.desktop: $reason."
    if grep -qxF "$said" "$STARTED_LOG"; then pass "$what: it says on stderr: $said"; else
        fail "$what: it says on stderr: $said"; sed 's/^/  stderr: /' "$STARTED_LOG"; fi
    # (Seen as the program sees it, through mounts of its own.)
    check "$what: and leaves no stray file in the folder" eval \
        '[ -z "$(ls -A "/proc/$program/root$config/autostart" 2>/dev/null | grep -vx mVk_vlmr3.desktop)" ]'
    press_ok "$box"
    check "$what: once it is closed the readout is shown" wait_until 50 shown "$program"
    stop_program "$program"
}

# A folder in the entry's place is the user's: it is left alone, and the write fails on it.
rm "$entry"
mkdir -p "$entry/inside"
launcher plain "$XDG_CONFIG_HOME" 'exec "$@"'
write_fails "a folder in the entry's place" plain "$XDG_CONFIG_HOME" "Is a directory"
check "a folder in the entry's place: is left as it was" test -d "$entry/inside"
rm -r "$entry"

# Folders the user may not write to (root's right to write anywhere dropped, as a user runs it).
if [ "$(id -u)" = 0 ]; then
    as_user='exec setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search "$@"'
else
    as_user='exec "$@"'
fi
mkdir -p "$DESKTOP_DIR/read-only/autostart"
printf '[Desktop Entry]\nType=Application\nName=N\nExec=x\nHidden=true\n' >"$DESKTOP_DIR/read-only/autostart/mVk_vlmr3.desktop"
chmod 555 "$DESKTOP_DIR/read-only/autostart"
launcher read-only "$DESKTOP_DIR/read-only" "$as_user"
write_fails "a read-only autostart folder" read-only "$DESKTOP_DIR/read-only" "Permission denied"
check "a read-only autostart folder: its entry is left as it was" grep -qx Exec=x "$DESKTOP_DIR/read-only/autostart/mVk_vlmr3.desktop"
mkdir -m 555 "$DESKTOP_DIR/locked"
launcher locked "$DESKTOP_DIR/locked" "$as_user"
write_fails "an XDG_CONFIG_HOME the user may not write to" locked "$DESKTOP_DIR/locked" "Permission denied"

# A read-only file system and a full one: a small tmpfs as XDG_CONFIG_HOME, in mounts of the
# program's own that end with it.
mounts() {
    printf 'exec unshare --mount --propagation private bash -c %q bash "$@"' \
        "set -e; mount -t tmpfs -o size=64k tmpfs \"\$XDG_CONFIG_HOME\"; mkdir \"\$XDG_CONFIG_HOME/autostart\"; $1; exec \"\$@\""
}
mkdir -p "$DESKTOP_DIR/tmpfs"
if [ "$(id -u)" = 0 ] && unshare --mount --propagation private mount -t tmpfs -o size=64k tmpfs "$DESKTOP_DIR/tmpfs"; then
    launcher read-only-fs "$DESKTOP_DIR/tmpfs" "$(mounts 'mount -o remount,ro "$XDG_CONFIG_HOME"')"
    write_fails "a read-only file system" read-only-fs "$DESKTOP_DIR/tmpfs" "Read-only file system"
    launcher full "$DESKTOP_DIR/tmpfs" "$(mounts 'head -c 1M /dev/zero >"$XDG_CONFIG_HOME/filler" 2>/dev/null || true')"
    write_fails "a full disk" full "$DESKTOP_DIR/tmpfs" "No space left on device"
else
    echo "ok - # skip a read-only file system and a full disk: mounting a tmpfs is refused here"
fi
finish
