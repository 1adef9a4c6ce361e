#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times orvane-tool's commands that only read files against the tools a user
# would reach for otherwise, as whole processes, side by side:
#   info      on a real MD2 (Irrlicht's sydney) and on the same model as MDX,
#             against `assimp info` on the MD2; also the peak memory;
#   pak list  of an archive of 65,536 entries, stored in the order listed and
#             shuffled, against `unzip -l` listing a zip of the same names.
# The figures are medians of wall time and peak memory over RUNS runs, taken
# in turn so that both see the same load.
#   tools/bench-commands.sh [BUILD_DIR]     (default: build)
# Needs: tools/fetch-test-data.sh BUILD_DIR/testdata, assimp and unzip
# (tools/setup.sh --bench), and the orvane-tool and orvane-md2-to-mdx targets.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-15}
tool="$build/bin/orvane-tool"
md2_to_mdx="$build/tools/orvane-md2-to-mdx"
sydney="$build/testdata/libirrlicht-doc/usr/share/doc/libirrlicht-dev/media/sydney.md2"

for need in "$tool" "$md2_to_mdx"; do
  [ -x "$need" ] || { echo "bench-commands: build $(basename "$need") first" >&2; exit 2; }
done
[ -f "$sydney" ] || { echo "bench-commands: run tools/fetch-test-data.sh $build/testdata" >&2; exit 2; }
for cmd in assimp unzip python3 /usr/bin/time; do
  command -v "$cmd" >/dev/null || { echo "bench-commands: $cmd is missing (tools/setup.sh --bench)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sydney" "$work/sydney.md2"
"$md2_to_mdx" "$work/sydney.md2" "$work/sydney.mdx"

# 65,536 empty entries under the same names in a PAK and in a zip, and in a
# PAK that stores them shuffled, which the listing sorts.
python3 - "$work" <<'PY'
import random, struct, sys, zipfile
work = sys.argv[1]
names = [f"models/props/p{i // 256:03d}/item{i % 256:03d}.mdx".encode() for i in range(65536)]
def pak(path, order):
    with open(path, "wb") as f:
        f.write(b"PACK" + struct.pack("<ii", 12, 64 * len(order)))
        for n in order:
            f.write(n.ljust(56, b"\0") + struct.pack("<ii", 12, 0))
pak(f"{work}/big.pak", names)
pak(f"{work}/shuffled.pak", random.Random(7).sample(names, len(names)))
with zipfile.ZipFile(f"{work}/big.zip", "w", zipfile.ZIP_STORED) as z:
    for n in names:
        z.writestr(n.decode(), b"")
PY

# pair NAME GOAL-TIME-RATIO GOAL-KIB -- OURS... -- THEIRS... (tools/bench_pair.py)
pair() { WORK=$work python3 "$here/bench_pair.py" "$runs" "$@"; }

cd "$work"
echo "median of $runs runs each; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
pair "info, sydney.md2" 0.5 8192 -- "$tool" info sydney.md2 -- assimp info sydney.md2
pair "info, sydney.mdx (the same model)" 0.5 8192 -- "$tool" info sydney.mdx -- assimp info sydney.md2
pair "pak list, 65,536 entries" 0.2 0 -- "$tool" pak list big.pak -- unzip -l big.zip
pair "pak list, 65,536 entries stored shuffled" 0.2 0 -- "$tool" pak list shuffled.pak -- unzip -l big.zip
