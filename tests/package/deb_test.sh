#!/bin/bash
# The Debian package as a user and a distribution get it: lintian finds no error, its software
# centre entry validates, it installs with its dependencies from Debian's packages, its program is
# hardened, velmora3 from the PATH comes up on a desktop with its tray icon, its menu entry is
# valid, its icons read back and the scalable one draws what the PNGs show, its own autopkgtest
# (debian/tests) passes on this machine, and removing the package leaves none of its files behind.
#   tests/package/deb_test.sh PACKAGE.deb        (as root, or with sudo)
deb=$(realpath "$1")
sudo=()
[ "$(id -u)" = 0 ] || sudo=(sudo)
export VELMORA3=/usr/bin/velmora3 X11_DRIVER=${X11_DRIVER:?the desktop driver}
source "$(dirname "$0")/../x11/lib.sh"
unpacked=$(mktemp -d)
removed=false
trap 'cleanup; rm -rf "$unpacked"; $removed || "${sudo[@]}" dpkg -r velmora3 >/dev/null 2>&1' EXIT

check "lintian finds no error" bash -c "lintian --fail-on error '$deb' 2>&1 | grep -v 'root privileges' | grep '^E:' ; [ \${PIPESTATUS[0]} = 0 ]"
# The package's files on their own, with the menu entry and icons the metainfo names. Its id is of
# the maker's domain under .example, a top-level domain appstream does not know: that remark is
# the one allowed.
dpkg-deb -x "$deb" "$unpacked"
appstream_clean() {
    local report
    report=$(appstreamcli validate-tree --pedantic --no-net "$unpacked" 2>&1) || { echo "$report"; return 1; }
    ! grep -E '^ *[EWIP]: ' <<<"$report" | grep -v ': cid-maybe-not-rdns ' || { echo "$report"; return 1; }
}
check "its AppStream metainfo validates" appstream_clean
check "it installs with its dependencies" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "$deb"
files=$(dpkg -L velmora3 | while read -r path; do [ -f "$path" ] && echo "$path"; done)
check "velmora3 is on the PATH" test "$(command -v velmora3)" = /usr/bin/velmora3
check "its menu entry is valid" desktop-file-validate /usr/share/applications/velmora3.desktop
# Control-flow protection is not asked for: Debian 12's C library start files lack it, so no
# program linked there has it.
check "it is hardened: PIE, stack protector, fortified functions, read-only relocations, bound at start" \
    hardening-check --nocfprotection /usr/bin/velmora3
icons_read_back() {
    local size
    for size in 16 22 24 32 48 64 128 256; do
        [ "$(identify -format '%wx%h %[channels]' "/usr/share/icons/hicolor/${size}x${size}/apps/velmora3.png")" = \
            "${size}x${size} srgba" ] || { echo "the ${size} px icon does not read back"; return 1; }
    done
}
check "its icons in the hicolor theme read back at their sizes, with alpha" icons_read_back
# Drawn from the same shapes, the two differ only in the edges' anti-aliasing (about 1% at 48 px;
# a drawing with its hands mirrored differs by 13%).
scalable_draws_the_png() {
    local drawn=$unpacked/scalable-48.png error
    rsvg-convert -w 48 -h 48 /usr/share/icons/hicolor/scalable/apps/velmora3.svg -o "$drawn" || return 1
    error=$(compare -metric RMSE "$drawn" /usr/share/icons/hicolor/48x48/apps/velmora3.png null: 2>&1 |
        sed 's/.*(\(.*\))/\1/')
    echo "# scalable icon against the 48 px one: RMSE $error"
    awk -v e="$error" 'BEGIN { exit !(e < 0.03) }'
}
check "its scalable icon draws what the PNGs show" scalable_draws_the_png
# As a distribution's test runner runs it, on this machine (the null testbed).
autopkgtest_passes() {
    local log=$unpacked/autopkgtest.log
    "${sudo[@]}" autopkgtest "$deb" "$(dirname "$0")/../.." -- null >"$log" 2>&1 && grep -qE '^smoke +PASS' "$log" ||
        { tail -n 30 "$log"; return 1; }
}
check "its autopkgtest passes" autopkgtest_passes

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
