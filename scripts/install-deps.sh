#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need (quick when present);
# given package names, installs those instead.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
  libwxgtk3.2-dev libgtk-3-dev libx11-dev libxtst-dev libfreeimage-dev libtiff-dev libjpeg62-turbo-dev libkissfft-dev libogre-1.12-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  xdotool xclip desktop-file-utils imagemagick gdb procps
  libgtk2.0-0
  weston xwayland
  xsettingsd gnome-themes-extra xfce4-clipman trayer dbus-daemon)
if (($#)); then packages=("$@"); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi
