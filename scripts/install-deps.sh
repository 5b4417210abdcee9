#!/usr/bin/env bash
# Installs the Debian packages the game, its tests, its benchmarks and its fuzz targets (clang
# with the libFuzzer runtime) need.
# Quick and silent when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libtinyxml2-dev libglm-dev libsdl2-dev libglew-dev libdevil-dev libpng-dev
  libopenal-dev libsndfile1-dev libimgui-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
  # xfonts-base: the X core fonts SDL draws its message boxes with; without them the game
  # can ask nothing and every question is answered Cancel.
  xvfb xauth xdotool xfonts-base libgl1-mesa-dri libglx-mesa0
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
