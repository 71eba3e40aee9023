#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and be tested.
set -euo pipefail
packages=(
  g++ make cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev libgl-dev
  libsqlcipher-dev sqlcipher libsodium-dev
  libpq-dev postgresql
  fonts-wqy-microhei
  qt6-translations-l10n
  fcitx5-frontend-qt6
  libxlsxwriter-dev python3-openpyxl
  xvfb xauth poppler-utils
  openbox xdotool x11-utils imagemagick
  ibus ibus-libpinyin
  dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
