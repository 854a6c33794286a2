#!/bin/bash
# Installs the Debian packages a step needs, when any is missing.
#   scripts/deps.sh GROUP...   linux | desktop | fuzz | windows | bench | package
set -euo pipefail

packages=()
for group in "$@"; do
    case $group in
    linux) packages+=(cmake make g++ pkg-config libfltk1.3-dev libx11-dev libxrender-dev libxft-dev libxrandr-dev libxinerama-dev libsystemd-dev zlib1g-dev libgtest-dev clang-format python3) ;;
    desktop) packages+=(xvfb xauth valgrind openbox tint2 xfce4-panel trayer lxqt-panel i3-wm mate-panel gnome-shell gnome-shell-extension-appindicator mutter xwayland sway grim libwayland-dev jq dbus-daemon xdotool x11-utils x11-xserver-utils imagemagick fonts-dejavu-core xdg-utils libglib2.0-bin procps python3
        desktop-file-utils) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    # The icon's writer runs on this machine: g++ and zlib build it.
    windows) packages+=(g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine g++ zlib1g-dev zip wixl msitools faketime) ;;
    bench) packages+=(x11-apps conky-std bc xtrace) ;;
    package) packages+=(build-essential debhelper lintian devscripts appstream librsvg2-bin imagemagick unzip file icoutils) ;;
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
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
