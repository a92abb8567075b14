#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test and
# package (dpkg-dev gives the package its dependencies: dpkg-shlibdeps),
# and the packages named as arguments (scripts/fuzz.sh names clang and its
# fuzzer runtime that way). Idempotent: does nothing when all of them are
# there, and runs `apt-get update` at most once, only when something is
# missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev libqt6opengl6-dev libgl-dev libx11-dev libxcb1-dev
  libxkbcommon-dev libxkbcommon-x11-dev libxcb-xkb-dev xkb-data x11-xkb-utils
  libsdl2-mixer-dev timgm6mb-soundfont libjpeg62-turbo-dev libuemf-dev libssl-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsndfile1-dev
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick xautolock xscreensaver xsecurelock
  libgl1-mesa-dri libglx-mesa0 fonts-dejavu-core fonts-liberation
  sqlite3 procps python3 groff-base desktop-file-utils clang-format
  dpkg-dev debhelper lintian fakeroot
  # A desktop's D-Bus tools: where they are, a run without a session bus
  # could launch one (dbus-launch) and activate services on it; the tests
  # prove that neither the program nor they do.
  dbus-x11 gvfs xdg-desktop-portal
  # A desktop's screen saver that runs the saver in its window (and the
  # session bus it needs for the test).
  mate-screensaver dbus
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
