#!/bin/bash
# The Debian package as a user gets it: lintian finds no error, it installs with its dependencies
# from Debian's packages, velmora3 from the PATH comes up on a desktop with its tray icon and its
# menu entry is valid, and removing the package leaves none of its files behind.
#   tests/package/deb_test.sh PACKAGE.deb        (as root, or with sudo)
deb=$(realpath "$1")
sudo=()
[ "$(id -u)" = 0 ] || sudo=(sudo)
export VELMORA3=/usr/bin/velmora3 X11_DRIVER=${X11_DRIVER:?the desktop driver}
source "$(dirname "$0")/../x11/lib.sh"
removed=false
trap 'cleanup; $removed || "${sudo[@]}" dpkg -r velmora3 >/dev/null 2>&1' EXIT

check "lintian finds no error" bash -c "lintian --fail-on error '$deb' 2>&1 | grep -v 'root privileges' | grep '^E:' ; [ \${PIPESTATUS[0]} = 0 ]"
check "it installs with its dependencies" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "$deb"
files=$(dpkg -L velmora3 | while read -r path; do [ -f "$path" ] && echo "$path"; done)
check "velmora3 is on the PATH" test "$(command -v velmora3)" = /usr/bin/velmora3
check "its menu entry is valid" desktop-file-validate /usr/share/applications/velmora3.desktop
check "its icon is in the hicolor theme" test -f /usr/share/icons/hicolor/48x48/apps/velmora3.png

desktop_start 800x600
desktop_panel
velmora3 >"$DESKTOP_DIR/velmora3.log" 2>&1 &
program=$!
STARTED_PIDS+=("$program")
check "started from the PATH it shows its tray icon" wait_until 50 has_tray_icon
"$X11_DRIVER" close "$(leader_of "$program")"
check "and ends with exit code 0" ended_with "$program" 0

check "it removes" "${sudo[@]}" dpkg -r velmora3
removed=true
left=$(for path in $files; do [ -e "$path" ] && echo "$path"; done)
check "leaving none of its files behind${left:+: $left}" test -z "$left"
finish
