#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
  libsdl2-dev libpng-dev libjpeg62-turbo-dev nlohmann-json3-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libavfilter-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev
  clang
  xvfb xauth weston qt6-wayland
  ffmpeg imagemagick assimp-utils python3-pil
  blender python3-numpy
  desktop-file-utils libxml2-utils
  dpkg-dev file fakeroot lintian man-db
)
if [ "$bench" -eq 1 ]; then packages+=(f3d unzip); fi
# Node runs the glTF validator of the export checks; one already on the
# machine, with its own npm, is kept.
if ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
updated=0

# Installs those of the packages named that are missing.
install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then return 0; fi
  echo "setup: installing ${missing[*]}"
  if [ "$updated" -eq 0 ]; then $SUDO apt-get update -qq; updated=1; fi
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"
# The sanitizer and fuzzer runtimes come with the clang release installed,
# so their package is named after its major version.
clang_major=$(clang -dumpversion)
install_missing "libclang-rt-${clang_major%%.*}-dev"
if [ "$updated" -eq 0 ]; then echo "setup: all packages present"; fi
