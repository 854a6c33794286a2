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

# A copy whose path has a space and a quote in it, as a user's folder may.
folder="$DESKTOP_DIR/My \"Tools\""
mkdir -p "$folder"
cp "$VELMORA3" "$folder/velmora3"
start_program "$folder/velmora3"
program=$STARTED
check "the entry is written in \$XDG_CONFIG_HOME/autostart" wait_until 50 test -f "$entry"
check "it is a valid Desktop Entry" desktop-file-validate "$entry"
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

# What stands in the entry's place and is no entry a user wrote is replaced, not read: a FIFO
# (whose open would wait for a writer), a link to an endless device, a file past the 64 KiB an
# entry may take. A soft memory limit keeps a reader that does not stop from taking the machine
# (not for a build under AddressSanitizer, which maps terabytes of shadow memory at start).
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
user_entry "$entry" $((64 * 1024 + 1))
replaced_promptly "an entry past 64 KiB"
check "is replaced as if there was none" bash -c "! grep -q Hidden '$entry'"
user_entry "$DESKTOP_DIR/user.desktop" $((64 * 1024))
ln -sf "$DESKTOP_DIR/user.desktop" "$entry"
start_program
program=$STARTED
check "an entry of 64 KiB, through a link, is read" wait_until 50 eval '[ ! -L "$entry" ] && grep -qx Hidden=true "$entry"'
stop_program "$program"
ulimit -S -v unlimited

# Where the entry cannot be replaced (a folder stands in its way), the write fails whole.
rm "$entry"
mkdir -p "$entry/inside"
start_program
program=$STARTED
check "a write that fails gives an error box" wait_until 50 eval '[ -n "$(mapped_windows_of $program)" ]'
box=$(mapped_windows_of "$program" | head -n1)
check "and leaves no stray file in the folder" test "$(ls -A "$XDG_CONFIG_HOME/autostart")" = mVk_vlmr3.desktop
press_ok "$box"
check "once it is closed the readout is shown" wait_until 50 shown "$program"
finish
