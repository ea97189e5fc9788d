#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only when
# something is missing, so a second run costs a dpkg query and nothing else.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libical-dev
  dbus dbus-x11 tzdata locales
  fonts-dejavu-core fontconfig libfontconfig-dev
  qt6-qpa-plugins libxcb1-dev libxcb-keysyms1-dev libxcb-xkb-dev libxkbcommon-dev
  qt6-image-formats-plugins libqt6svg6
  xvfb x11-utils xauth imagemagick xdotool
  libqt6printsupport6 poppler-utils
  openbox at-spi2-core python3-pyatspi
  xterm x11-apps
  gstreamer1.0-plugins-base-apps gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-pulseaudio gstreamer1.0-alsa
  espeak-ng sox sound-theme-freedesktop
  lighttpd lighttpd-mod-webdav libsecret-1-dev
  copyq xscreensaver xscreensaver-data
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests check packed settings under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
