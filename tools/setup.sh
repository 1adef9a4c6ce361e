#!/usr/bin/env bash
# Installs every Debian package Orvane needs to build, run and test.
# Only missing packages are installed, so a second run takes seconds.
#   --bench  also installs what the benchmarks compare against (f3d, unzip)
set -euo pipefail

bench=0
for arg in "$@"; do
  case "$arg" in
    --bench) bench=1 ;;
    *) echo "usage: setup.sh [--bench]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev libqt6opengl6-dev qt6-base-dev-tools
  libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri
  libsdl2-dev libpng-dev libjpeg62-turbo-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libavfilter-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev
  clang libclang-rt-14-dev
  xvfb xauth
  ffmpeg imagemagick assimp-utils python3-pil
  desktop-file-utils libxml2-utils
  dpkg-dev file fakeroot lintian man-db
)
if [ "$bench" -eq 1 ]; then packages+=(f3d unzip); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
