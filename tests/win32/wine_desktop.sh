#!/bin/bash
# Runs a command (e.g. `ctest --preset windows`) on a throwaway desktop with a Wine session of its
# own: Xvfb, openbox and tint2, then a Wine prefix under the build folder, made once and reused.
#   tests/win32/wine_desktop.sh cmake --workflow --preset windows
# Ends the Wine session and stops the desktop by PID; exits with the command's exit code.
set -u

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/desktop.sh"

# The panel's tray is waited for with the desktop tests' driver, a program of the Linux build.
if [ -z "${X11_DRIVER:-}" ]; then
    export X11_DRIVER=$here/../../build/linux/tests/x11/x11_driver
    (cd "$here/../.." && cmake --preset linux >/dev/null && cmake --build --preset linux --target x11_driver >/dev/null) ||
        { echo "building the desktop driver failed" >&2; exit 1; }
fi

export WINEPREFIX=${VELMORA_WINEPREFIX:-$here/../../build/windows/wine-prefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Marks a prefix whose set-up ran to the end; one without it is made again.
ready=$WINEPREFIX/velmora3-ready

finish() {
    if [ -e "$WINEPREFIX" ]; then
        wineserver -k
        wineserver -w
    fi 2>/dev/null
    desktop_stop
}
trap finish EXIT

# VELMORA_WINE_MONITORS lays the screen out as monitors, e.g. '*A:1024x768+1280+0 B:1280x1024+0+0'
# (the primary's name marked with *), on a screen as large as they need: Wine reads them through
# Xinerama, which Xvfb answers from them.
read -ra monitors <<<"${VELMORA_WINE_MONITORS:-}"
width=0 height=0 geometry=1024x768
for monitor in "${monitors[@]}"; do
    [[ $monitor =~ ^\*?[A-Za-z0-9]+:([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] ||
        { echo "not a monitor: $monitor" >&2; exit 1; }
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    width=$((x + w > width ? x + w : width)) height=$((y + h > height ? y + h : height))
    geometry=${width}x$height
done

# The window manager and the panel come before the first Wine process. The panel stands on the
# right, beside Wine's taskbar along the bottom, so that the readout's corner is the work area's and
# not the screen's; VELMORA_WINE_PANEL names another edge, VELMORA_WINE_PANEL_MONITOR the monitor
# it stands on (tint2 counts them from the left).
desktop_start "$geometry" || exit 1
# The first takes Xvfb's one output, whose monitor it replaces; sizes in millimetres at 96 dpi.
output=screen
for monitor in "${monitors[@]}"; do
    IFS=':x+' read -r name w h x y <<<"$monitor"
    xrandr --setmonitor "$name" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$x+$y" "$output" >/dev/null ||
        { echo "xrandr could not set monitor $monitor" >&2; exit 1; }
    output=none
done
panel=$(desktop_panel_config "${VELMORA_WINE_PANEL:-right}" 30)
if [ -n "${VELMORA_WINE_PANEL_MONITOR:-}" ]; then
    sed -i "s/^panel_monitor = .*/panel_monitor = $VELMORA_WINE_PANEL_MONITOR/" "$panel"
fi
desktop_panel "$panel" || exit 1

if [ ! -e "$ready" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Wine's output to a file: a pipe would be held open by the services it starts.
    log=$DESKTOP_DIR/wineboot.log
    wineboot -i </dev/null >"$log" 2>&1 || { cat "$log" >&2; echo "wineboot failed" >&2; exit 1; }
    # Without these every face falls back to Liberation Sans.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    # A crash would otherwise wait on a dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null ||
        { echo "setting up the Wine prefix failed" >&2; exit 1; }
    # The session that made the prefix never settles (its services keep restarting, and every
    # window then waits seconds on them): end it, and run in a fresh one as on every later start.
    wineserver -k
    wineserver -w
    touch "$ready"
fi

# One session for the whole run, its server and services on no one's output: started by a test,
# they would hold the test's output open until they idle out, seconds after the test ended.
wineserver -p </dev/null >/dev/null 2>&1
# A run cut short leaves the autostart entry of the copy it tested, and the session's start would
# start that copy, which then outlives every test (and keeps a shell that a test ends from coming
# back).
wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v mVk_vlmr3 /f </dev/null >/dev/null 2>&1
# It leaves its copies of the program too, named by the test's process id, which the same test gets
# again in a later session: a copy in the way would fail it.
rm -rf "$WINEPREFIX"/drive_c/users/*/Temp/velmora3-test-*
# Wine sees several monitors only without RandR (through which it sees Xvfb's one output). The
# prefix serves every session: each says which it reads, before its desktop starts with wineboot.
if ((${#monitors[@]})); then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f
else
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /f
fi </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1

"$@"
