#!/bin/bash
# Installs the Debian packages a step needs, when any is missing; another apt at work (a machine's
# daily update at boot) is waited for, at most ten minutes.
#   scripts/deps.sh GROUP...   linux | run | desktop | fuzz | windows | bench | package
set -euo pipefail

packages=()
for group in "$@"; do
    case $group in
    linux) packages+=(cmake make g++ pkg-config libfltk1.3-dev libx11-dev libxrender-dev libxft-dev libxrandr-dev libxinerama-dev libsystemd-dev zlib1g-dev libgtest-dev clang-format python3) ;;
    # The throwaway desktop scripts/run.sh starts the program on when there is no display.
    run) packages+=(xvfb xauth x11-xserver-utils openbox tint2 xdotool x11-utils imagemagick fonts-dejavu-core) ;;
    desktop) packages+=(xvfb xauth valgrind openbox tint2 xfce4-panel trayer lxqt-panel i3-wm mate-panel plasma-workspace plasma-desktop kwin-x11 kded5 qdbus-qt5 gnome-shell gnome-shell-extension-appindicator mutter xwayland sway grim libwayland-dev jq dbus-daemon xdotool x11-utils x11-xserver-utils imagemagick tesseract-ocr fonts-dejavu-core xdg-utils libglib2.0-bin procps python3
        desktop-file-utils) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    # The icon's writer runs on this machine: g++ and zlib build it.
    windows) packages+=(g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine g++ zlib1g-dev zip wixl msitools faketime) ;;
    bench) packages+=(x11-apps conky-std bc xtrace) ;;
    package) packages+=(build-essential debhelper lintian devscripts appstream librsvg2-bin imagemagick unzip file icoutils autopkgtest) ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
((${#missing[@]})) || exit 0

if [ "$(id -u)" = 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "deps.sh: these Debian packages are missing; install them as root: ${missing[*]}" >&2
    exit 1
fi
echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# apt_get ARGUMENTS...: apt-get, tried again while another apt holds its lock (DEPS_LOCK_WAIT
# seconds at most, ten minutes unless set), saying once that it waits.
apt_get() {
    local log start=$SECONDS said=
    log=$(mktemp)
    until "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=10 "$@" >"$log" 2>&1; do
        if ! grep -q 'Could not get lock\|Unable to lock' "$log" || ((SECONDS - start >= ${DEPS_LOCK_WAIT:-600})); then
            cat "$log" >&2
            rm -f "$log"
            return 1
        fi
        [ -n "$said" ] || { echo "deps.sh: another apt is at work; waiting for it to finish"; said=1; }
        sleep 5
    done
    rm -f "$log"
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
