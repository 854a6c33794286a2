# Shared by the desktop tests: a throwaway desktop, the program under test, and checks that say
# what they found. Each test script sources this, then calls check and friends; it exits non-zero
# when any check failed.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/../lib/check.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../lib/desktop.sh"

: "${VELMORA3:?the program under test}" "${X11_DRIVER:?the desktop driver}"
STARTED_PIDS=()

cleanup() {
    local pid
    for pid in "${STARTED_PIDS[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    desktop_stop
}
trap cleanup EXIT

# wait_until TENTHS COMMAND...: polls until the command succeeds, at most TENTHS tenths of a second.
wait_until() {
    local tries=$1
    shift
    until "$@"; do
        ((tries-- > 0)) || return 1
        sleep 0.1
    done
}

# program_constant NAME: the whole number the program's source gives that constant, for a test to
# wait as long as the program does rather than for a number of its own.
program_constant() {
    local value
    value=$(grep -rhoE "constexpr [A-Za-z0-9_:]+ $1( = |\{)[0-9]+" "$(dirname "${BASH_SOURCE[0]}")/../../src" |
        grep -oE '[0-9]+$' | head -n1)
    [ -n "$value" ] || { echo "no constant $1 in the program's source" >&2; return 1; }
    echo "$value"
}
# The program's tick; how long after the start a taskbar still missing is reported (an attempt a
# tick, the first at creation); how long a hidden readout whose icon is in no tray waits before it
# shows itself (in seconds).
TICK_MS=$(program_constant Timer1Interval)
TASKBAR_GRACE_S=$((($(program_constant LateTaskbarTicks) - 1) * TICK_MS / 1000))
TRAY_GRACE_S=$(($(program_constant LateTrayTicks) * TICK_MS / 1000))
# age_of PID: how long the process has been running, in seconds, to a hundredth.
age_of() {
    awk -v ticks="$(getconf CLK_TCK)" 'FILENAME ~ /stat$/ { sub(/.*\) /, ""); split($0, field); start = field[20] / ticks }
        FILENAME ~ /uptime$/ { printf "%.2f\n", $1 - start }' "/proc/$1/stat" /proc/uptime
}
# came_after PID SECONDS: checked once something the process did has been seen, it did it no sooner
# than that long after its start (less a tenth, the clocks' rounding).
came_after() { awk -v age="$(age_of "$1" 2>/dev/null)" -v at="$2" 'BEGIN { exit !(age != "" && age >= at - 0.1) }'; }
# since_mark: the seconds since $mark (an $EPOCHREALTIME the test took). came_after_mark SECONDS: as
# came_after, from $mark.
since_mark() { awk -v mark="$mark" -v now="$EPOCHREALTIME" 'BEGIN { printf "%.2f\n", now - mark }'; }
came_after_mark() { awk -v since="$(since_mark)" -v at="$1" 'BEGIN { exit !(since >= at - 0.1) }'; }
# until_ran_for PID SECONDS: lets time go by until the process has been running that long, for a
# test to show that something does not happen within that time of its start.
until_ran_for() { sleep "$(awk -v age="$(age_of "$1")" -v at="$2" 'BEGIN { print (at > age ? at - age : 0) }')"; }
# past_double_click: lets the double-click time go by, so that the next click is one of its own.
past_double_click() { sleep "$(awk -v ms="$(program_constant DoubleClickMs)" 'BEGIN { print (ms + 100) / 1000 }')"; }
# readout_picture PID: a checksum of the shown readout's pixels, whose caption a tick sets anew.
readout_picture() {
    local window
    window=$(readout_of "$1") && (set -o pipefail; xwd -silent -id "$window" 2>/dev/null | md5sum)
}
# ticked PID [COUNT]: waits until the program has run COUNT more ticks (one by default), each seen as
# its shown readout redrawn with a new uptime; fails when the readout is not shown, or when a tick
# does not come within ten of them.
ticked() {
    local pid=$1 count=${2:-1} last
    last=$(readout_picture "$pid") || return 1
    while ((count-- > 0)); do
        wait_until $((TICK_MS / 10)) picture_changed || return 1
    done
}
# (ticked's: the readout's picture differs from $last, which then takes it.)
picture_changed() {
    local now
    now=$(readout_picture "$pid") && [ "$now" != "$last" ] && last=$now
}
# start_program [PATH]: starts the program in the background; its PID is in $STARTED, the file
# that takes its output in $STARTED_LOG.
start_program() {
    STARTED_LOG=$DESKTOP_DIR/program-$BASHPID-${#STARTED_PIDS[@]}.log
    "${1:-$VELMORA3}" >"$STARTED_LOG" 2>&1 &
    STARTED=$!
    STARTED_PIDS+=("$STARTED")
}
# running PID: the process exists and has not ended (an unreaped one that ended is a zombie).
running() { [ -r "/proc/$1/stat" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" != Z ]; }
# ended_with PID CODE: the process ends within ten seconds, with that exit code.
ended_with() {
    local code=0 pid=$1
    wait_until 100 eval '! running $pid' || return 1
    wait "$pid" || code=$?
    [ "$code" = "$2" ] || { echo "  exit code $code, not $2"; return 1; }
}
# instance_name PID: where the process takes later copies' calls: its socket file's path, or its
# abstract socket name with a leading '@'.
instance_name() {
    local inode
    for inode in $(find "/proc/$1/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n'); do
        awk -v inode="$inode" '$7 == inode && $8 ~ /(^@|\/)velmora3-/ { print $8 }' /proc/net/unix
    done
}
# The application's own window of a process: unmapped, titled, taking close requests.
leader_of() { "$X11_DRIVER" leader "$1"; }
has_leader() { leader_of "$1" >/dev/null; }
mapped_windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }
# The readout window of a process: mapped, and kept above other windows.
readout_of() {
    local window
    for window in $(mapped_windows_of "$1"); do
        xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE && { echo "$window"; return; }
    done
    return 1
}
# up_since: the tip's second line as the program writes it from the system's start, for each of the
# seconds the start may round to here.
up_since() {
    local now up offset
    now=$(date +%s) up=$(cut -d. -f1 /proc/uptime)
    for offset in -1 0 1; do date -d "@$((now - up + offset))" '+Up since %x %H:%M'; done
}
# says_up_since TEXT: the text holds the tip's second line.
says_up_since() { grep -qF "$(up_since)" <<<"$1"; }
# The tray icon: embedded by the tray host, named with the program's name.
tray_icon() { xdotool search --onlyvisible --name '^Velmora Mini 3$' 2>/dev/null | head -n1; }
has_tray_icon() { [ -n "$(tray_icon)" ]; }
# click_icon [REPEAT]: clicks the middle of the tray icon with the left button, REPEAT times.
click_icon() {
    local geometry
    geometry=($(geometry_of "$(tray_icon)"))
    xdotool mousemove $((geometry[0] + geometry[2] / 2)) $((geometry[1] + geometry[3] / 2)) \
        click --repeat "${1:-1}" --delay 80 1
}
shown() { readout_of "$1" >/dev/null; }
# open_menu PID: presses the right button on the tray icon and lets it go there, as a user does.
open_menu() {
    local geometry
    geometry=($(geometry_of "$(tray_icon)"))
    xdotool mousemove $((geometry[0] + geometry[2] / 2)) $((geometry[1] + geometry[3] / 2)) mousedown 3
    wait_until 50 menu_open "$1"
    xdotool mouseup 3
}
# The open popup menu of a process: an override-redirect window of the menu type, taller than a tip.
menu_window() {
    local window geometry
    for window in $(mapped_windows_of "$1"); do
        geometry=($(geometry_of "$window"))
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_MENU &&
            [ "${geometry[3]}" -gt 40 ] && { echo "$window"; return; }
    done
    return 1
}
menu_open() { menu_window "$1" >/dev/null; }
about_of() { xdotool search --all --onlyvisible --pid "$1" --name '^About$' 2>/dev/null | head -n1; }
about_open() { [ -n "$(about_of "$1")" ]; }
# A StatusNotifierItem's side, on the desktop's session bus:
bus() { gdbus call --session "$@" 2>/dev/null; }
watcher_items() {
    bus --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems
}
# item_of PID: the bus name of the process's item, once the watcher holds it.
item_of() {
    local name
    # Watchers write an item as ":1.30/StatusNotifierItem", GNOME's as ":1.30@/StatusNotifierItem".
    for name in $(watcher_items | grep -oE ":[0-9.]+@?/StatusNotifierItem" | grep -oE "^:[0-9.]+"); do
        bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" | grep -q "uint32 $1," &&
            { echo "$name"; return; }
    done
    return 1
}
registered() { item_of "$1" >/dev/null; }
# pinged PID: the process answers a ping on the session bus, so it has read what came to it before.
pinged() {
    local name
    for name in $(bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ListNames | grep -oE "':[0-9.]+'" | tr -d "'"); do
        bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" | grep -q "uint32 $1," &&
            { bus --dest "$name" --object-path / --method org.freedesktop.DBus.Peer.Ping >/dev/null; return; }
    done
    return 1
}
# face_in Y HEIGHT [PNG]: the middle of the clock face's pixels in that strip of the screen (a host draws
# the icon, not a window of ours).
# With PNG, in that screenshot of the screen instead.
face_in() {
    local strip
    strip="$(xdpyinfo | awk '/dimensions:/ { print $2 }' | cut -dx -f1)x${2}+0+${1}"
    if [ -n "${3:-}" ]; then convert "$3" -crop "$strip" +repage txt:-; else import -window root -crop "$strip" txt:-; fi |
        grep 'srgb(250,246,232)' |
        awk -F'[,:]' -v top="$1" '{ x += $1; y += $2; n++ } END { if (n < 20) exit 1; printf "%d %d\n", x / n, y / n + top }'
}
shows_face() { face_in "$@" >/dev/null; }
# in_screenshot PNG CHECK ARGUMENTS...: takes a screenshot of the screen into PNG (kept for people to
# look at), then runs CHECK ARGUMENTS... PNG on it. The system's uptime in whole seconds just before
# the screenshot and just after it is in $SHOT_UPTIME.
in_screenshot() {
    local before
    before=$(cut -d. -f1 /proc/uptime)
    desktop_screenshot "$1" || return 1
    SHOT_UPTIME="$before $(cut -d. -f1 /proc/uptime)"
    "${@:2}" "$1"
}
# screenshot_shows TENTHS PNG CHECK ARGUMENTS...: in_screenshot until the check passes, at most TENTHS
# times more, a tenth of a second apart; what the check says is printed from the last try alone.
screenshot_shows() {
    local tries=$1 said=$DESKTOP_DIR/screenshot-check.txt
    shift
    until in_screenshot "$@" >"$said"; do
        ((tries-- > 0)) || { cat "$said"; return 1; }
        sleep 0.1
    done
}
# text_in X Y WIDTH HEIGHT PNG: the text read from that part of a screenshot, a line for each line of
# text (the reader does best with text drawn four times larger; on one thread it stays light beside
# other tests).
text_in() {
    convert "$5" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray -resize 400% png:- |
        OMP_THREAD_LIMIT=1 tesseract stdin stdout --psm 6 2>/dev/null
}
# plain: each line of text as the reader may have it: lower case, with I, l, 1, | and ! one letter and
# O and 0 another, and only letters and digits.
plain() { tr 'A-Z' 'a-z' | tr 'il1|!0' 'lllllo' | tr -cd 'a-z0-9\n'; }
# as_read WANTED GOT: GOT is the plain line WANTED, perhaps after one stray character (a picture
# beside the line read as a letter).
as_read() { [ "$2" = "$1" ] || [ "${2:1}" = "$1" ]; }
# reads_lines X Y WIDTH HEIGHT LINE... PNG: that part of the screenshot reads as these lines of text,
# in this order, and no others (a line read as no letter at all, a separator say, does not count).
reads_lines() {
    local text wanted=("${@:5:$# - 5}") read i
    text=$(text_in "${@:1:4}" "${!#}")
    mapfile -t read < <(plain <<<"$text" | grep .)
    for ((i = 0; i < ${#wanted[@]} || i < ${#read[@]}; i++)); do
        ((i < ${#wanted[@]})) && as_read "$(plain <<<"${wanted[i]}")" "${read[i]:-}" && continue
        echo "  line $((i + 1)) should be '${wanted[i]:-(none)}'; read as:"
        grep . <<<"$text" | sed 's/^/    /'
        return 1
    done
}
# reads_window WINDOW LINE... PNG: the window's part of the screenshot reads as these lines.
reads_window() {
    local box
    box=($(geometry_of "$1")) || return 1
    reads_lines "${box[@]}" "${@:2}"
}
# reads_uptime WINDOW PNG: the window's part of the screenshot reads as a readout, D/HH:MM:SS, of the
# system's uptime when in_screenshot took it, or up to two seconds less (the readout is worked out
# once a second).
reads_uptime() {
    local box text up from to
    box=($(geometry_of "$1")) || return 1
    text=$(text_in "${box[@]}" "$2" | tr 'OoIl|' '00111' | tr -d ' \n')
    [[ $text =~ ^([0-9]+)/([01][0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9])$ ]] ||
        { echo "  read '$text', not D/HH:MM:SS"; return 1; }
    up=$((BASH_REMATCH[1] * 86400 + 10#${BASH_REMATCH[2]} * 3600 + 10#${BASH_REMATCH[3]} * 60 + 10#${BASH_REMATCH[4]}))
    read -r from to <<<"$SHOT_UPTIME"
    ((up >= from - 2 && up <= to)) || { echo "  read $text ($up s), the uptime was $from to $to s"; return 1; }
}
# face_at X Y SIZE PNG: that square of the screenshot is the program's clock face as the program
# draws it at that size (the build's make_icon draws it for the test): every pixel the face covers
# wholly is the face's colour there; its edge, blended with what lies under it, is left out.
face_at() {
    local face=$DESKTOP_DIR/face-$3.png differing
    [ -f "$face" ] || "${VELMORA3_BUILD:?the build folder, whose make_icon draws the face}/tools/make_icon" \
        "$face" "$3" || return 1
    [ "$(convert "$4" -crop "${3}x${3}+${1}+${2}" +repage -format %wx%h info:)" = "${3}x${3}" ] ||
        { echo "  the face's square is not wholly on the screen"; return 1; }
    differing=$(convert "$4" -crop "${3}x${3}+${1}+${2}" +repage -alpha off \( "$face" -alpha off \) \
        -compose difference -composite -separate -evaluate-sequence max -threshold 3% \
        \( "$face" -alpha extract -threshold 99% \) -compose multiply -composite \
        -format '%[fx:round(w*h*mean)]' info:)
    ((differing == 0)) || { echo "  $differing of the face's pixels differ"; return 1; }
}
# tray_icon_drawn PNG: the screenshot shows the clock face drawn in the tray icon's window, as large
# as the window's smaller side allows and in its middle.
tray_icon_drawn() {
    local icon size
    icon=($(geometry_of "$(tray_icon)")) || return 1
    size=$((icon[2] < icon[3] ? icon[2] : icon[3]))
    face_at $((icon[0] + (icon[2] - size) / 2)) $((icon[1] + (icon[3] - size) / 2)) "$size" "$1"
}
# about_shown PID PNG: the screenshot shows the process's About box with its picture, the clock face
# (57 px, in the middle of its 65 × 57 place at 8, 8), and its text lines (read above its button).
about_shown() {
    local box
    box=($(geometry_of "$(about_of "$1")")) || return 1
    face_at $((box[0] + 12)) $((box[1] + 8)) 57 "$2" &&
        reads_lines "${box[0]}" "${box[1]}" "${box[2]}" 112 "Product Name: Velmora" "Version: 3" \
            "Author: the Velmora developers" "Copyright © 2026 Velmora Software" "Url:" \
            "http://velmora.example/morvisk_product.php?product=vlmr" "$2"
}
# The About box of a process has the keyboard.
about_focused() { [ -n "$(about_of "$1")" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(about_of "$1")" ]; }
# on_taskbar WINDOW: the window manager lists it and the window does not ask taskbars to skip it.
on_taskbar() {
    xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$1")" &&
        ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR
}
hidden() { ! shown "$1"; }
# press_ok BOX: clicks the OK button of a message box (bottom right), as a user does.
press_ok() {
    local box
    box=($(geometry_of "$1"))
    xdotool mousemove $((box[0] + box[2] - 12 - 37)) $((box[1] + box[3] - 12 - 12)) click 1
}
# glide X Y: moves the pointer there from where it is in steps of a few pixels, as a hand moves it.
glide() {
    local from x y steps i
    from=($(xdotool getmouselocation | sed 's/[a-z]*://g'))
    x=${from[0]} y=${from[1]}
    steps=$(((${1} - x) * (${1} - x) > (${2} - y) * (${2} - y) ? ${1} - x : ${2} - y))
    steps=$(((${steps#-} + 2) / 3))
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove $((x + (${1} - x) * i / steps)) $((y + (${2} - y) * i / steps))
        sleep 0.01
    done
    xdotool mousemove "$1" "$2"
}
# menu_row PID ROW: prints the middle of the open menu's row (0 Show/Hide, 1 About, 2 Disable,
# 3 Exit: four rows of one height, the separator drawn between About and Disable).
menu_row() {
    local menu
    menu=($(geometry_of "$(menu_window "$1")"))
    echo $((menu[0] + menu[2] / 2)) $((menu[1] + menu[3] * (2 * $2 + 1) / 8))
}
# geometry_of WINDOW: prints "X Y WIDTH HEIGHT" as the X server has it.
geometry_of() {
    # (xwininfo with no window waits for the user to click one.)
    [ -n "$1" ] || return 1
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }'
}
# at_position WINDOW X Y: the window's top-left corner is there.
at_position() {
    local geometry
    geometry=($(geometry_of "$1"))
    [ "${geometry[0]}" = "$2" ] && [ "${geometry[1]}" = "$3" ]
}
