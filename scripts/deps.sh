#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test LGX710_TCP. Idempotent; needs root
# (or sudo). Skips apt entirely when everything is already present.
set -euo pipefail
pkgs=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev
      libqt6sql6-sqlite qt6-translations-l10n libgl-dev python3 xvfb xauth socat imagemagick x11-apps xdotool fonts-nanum)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
