#!/usr/bin/env bash
# Fetches real files that nobody here wrote, for the tests: Debian packages
# are downloaded and unpacked into the folder given (never committed).
#   libirrlicht-doc: MD2 models, pictures and sounds (gzipped in the package)
#   quakespasm:      a real PAK archive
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
