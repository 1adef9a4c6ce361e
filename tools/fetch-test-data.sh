#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fetches real files that nobody here wrote, for the tests: Debian packages
# are downloaded and unpacked into the folder given (never committed).
#   libirrlicht-doc: MD2 models, pictures and sounds (gzipped in the package)
#   quakespasm:      a real PAK archive
#   ufoai-data:      UFO: Alien Invasion's 859 MD2 models (a 312 MB package,
#                    of which only the models, about 60 MB, are kept), most
#                    with no GL commands: their mesh is only in the triangles
# and, from the npm registry, the Khronos glTF validator at the version
# tests/tool/gltf-validator/package-lock.json pins, for the export checks.
set -euo pipefail
checks="$(cd "$(dirname "$0")/../tests/tool/gltf-validator" && pwd)"
dest=${1:?usage: fetch-test-data.sh DEST}
mkdir -p "$dest/debs"
dest=$(cd "$dest" && pwd)

fetch() {
  local pkg=$1
  [ -f "$dest/$pkg/.done" ] && return 0
  rm -rf "$dest/$pkg"
  (cd "$dest/debs" && rm -f "${pkg}"_*.deb &&
     { apt-get download "$pkg" >/dev/null 2>&1 || { apt-get update -qq && apt-get download "$pkg" >/dev/null 2>&1; }; }) || {
    echo "fetch-test-data: could not download $pkg; its tests will be skipped" >&2
    return 0
  }
  dpkg -x "$dest"/debs/"${pkg}"_*.deb "$dest/$pkg"
  touch "$dest/$pkg/.done"
}

fetch libirrlicht-doc
fetch quakespasm

media="$dest/libirrlicht-doc/usr/share/doc/libirrlicht-dev/media"
if [ -d "$media" ]; then
  for f in faerie.md2 sydney.md2 gun.md2 Particle.tga irrlichtlogoalpha.tga ball.wav faerie2.bmp sydney.bmp; do
    if [ -f "$media/$f.gz" ] && [ ! -f "$media/$f" ]; then gunzip -kf "$media/$f.gz"; fi
  done
  # A stable short path for the tests.
  ln -sfn "$media" "$dest/irrlicht"
fi
# Only the MD2 models of UFO: Alien Invasion's model archive (a zip) are kept.
ufo="$dest/ufoai-models"
if [ ! -f "$ufo/.done" ]; then
  fetch ufoai-data
  pk3="$dest/ufoai-data/usr/share/games/ufoai/base/0models.pk3"
  if [ -f "$pk3" ]; then
    rm -rf "$ufo"
    /usr/bin/python3 - "$pk3" "$ufo" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    z.extractall(sys.argv[2], [n for n in z.namelist() if n.lower().endswith(".md2")])
PY
    touch "$ufo/.done"
  fi
  rm -rf "$dest/ufoai-data" "$dest"/debs/ufoai-data_*.deb
fi
pak="$dest/quakespasm/usr/share/games/quake/quakespasm.pak"
[ -f "$pak" ] && ln -sfn "$pak" "$dest/quakespasm.pak"

validator="$dest/gltf-validator"
if ! cmp -s "$checks/package-lock.json" "$validator/package-lock.json" 2>/dev/null ||
   [ ! -d "$validator/node_modules/gltf-validator" ]; then
  rm -rf "$validator" && mkdir -p "$validator"
  cp "$checks/package.json" "$checks/package-lock.json" "$validator/"
  if ! command -v npm >/dev/null || ! (cd "$validator" && npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "fetch-test-data: could not install the glTF validator; its checks will be skipped" >&2
    rm -rf "$validator/node_modules"
  fi
fi
exit 0
