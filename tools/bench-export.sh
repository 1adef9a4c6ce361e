#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `orvane-tool export` of a real MD2 of about 200 frames without a skin
# (Irrlicht's sydney, 198 frames) to GLB, every frame and animation, against
# `assimp export` of the same model (frame 0 only), side by side; then
# checks the file's size against the raw positions and normals of every
# frame (vertices x frames x 24 bytes), counting the vertices both ways: the
# MD2's own, and the exported mesh's (a vertex once per texture coordinate
# it has, as glTF needs).
#   tools/bench-export.sh [BUILD_DIR]     (default: build)
# Needs: tools/fetch-test-data.sh BUILD_DIR/testdata, assimp, and the
# orvane-tool target.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-15}
tool="$build/bin/orvane-tool"
sydney="$build/testdata/libirrlicht-doc/usr/share/doc/libirrlicht-dev/media/sydney.md2"

[ -x "$tool" ] || { echo "bench-export: build orvane-tool first" >&2; exit 2; }
[ -f "$sydney" ] || { echo "bench-export: run tools/fetch-test-data.sh $build/testdata" >&2; exit 2; }
for cmd in assimp python3 /usr/bin/time; do
  command -v "$cmd" >/dev/null || { echo "bench-export: $cmd is missing (tools/setup.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sydney" "$work/sydney.md2"
cd "$work"
echo "median of $runs runs each; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
WORK=$work python3 "$here/bench_pair.py" "$runs" "export, sydney.md2 to GLB: every frame against frame 0" 2 0 -- \
  "$tool" export sydney.md2 out.glb -- assimp export sydney.md2 assimp.glb

python3 - sydney.md2 out.glb assimp.glb <<'PY'
import json, struct, sys
md2, ours, theirs = (open(p, "rb").read() for p in sys.argv[1:4])
vertices, frames = struct.unpack_from("<i", md2, 24)[0], struct.unpack_from("<i", md2, 40)[0]
length = struct.unpack_from("<I", ours, 12)[0]
doc = json.loads(ours[20:20 + length])
mesh_vertices = sum(doc["accessors"][p["attributes"]["POSITION"]]["count"]
                    for m in doc["meshes"] for p in m["primitives"])
size = len(ours)
print(f"file size: {size} bytes for {frames} frames ({len(theirs)} bytes from assimp for frame 0)")
for label, v in (("the MD2's vertices", vertices), ("the exported mesh's vertices", mesh_vertices)):
    raw = v * frames * 24
    verdict = "within" if size <= raw else "over"
    print(f"  raw positions and normals, {label} ({v} x {frames} x 24): {raw} bytes; "
          f"the file is {size / raw:.2f}x, {verdict}")
PY
