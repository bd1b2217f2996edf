#!/usr/bin/env bash
# Installs what Tarvik needs to build, test and run on Debian 12 (run as root).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libfreetype-dev libfontconfig-dev qt6-base-dev libgl-dev
  libgtest-dev googletest python3-fonttools
  fonts-dejavu-core fonts-dejavu-extra fonts-nanum fonts-baekmuk fonts-unfonts-core fonts-powerline
  xvfb xfonts-utils x11-xserver-utils x11-utils libx11-dev xterm zlib1g-dev
  qt6-translations-l10n openbox xdotool python3-pil
  fontconfig pango1.0-tools libpng-dev desktop-file-utils dpkg-dev clang-format
  opentype-sanitizer libicu-dev grub-common
  rxvt-unicode foot weston unicode-data
  sakura kitty alacritty libgl1-mesa-dri
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
# LVGL's font converter, one reader of the TrueType output in the tests (they skip without it).
# Node.js may come with the machine, npm inside it; Debian's own pair only where there is none.
if ! command -v npm >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends nodejs npm ||
    echo "install-deps: npm could not be installed; the lv_font_conv test will skip" >&2
fi
if ! command -v lv_font_conv >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  npm install -g lv_font_conv || echo "install-deps: lv_font_conv could not be installed; its test will skip" >&2
fi
