#!/usr/bin/env bash
# Times orvane-tool's commands that only read files against the tools a user
# would reach for otherwise, as whole processes, side by side:
#   info      on a real MD2 (Irrlicht's sydney) and on the same model as MDX,
#             against `assimp info` on the MD2; also the peak memory;
#   pak list  of an archive of 65,536 entries, against `unzip -l` listing a
#             zip of the same names.
# The figures are medians of wall time and peak memory over RUNS runs, taken
# in turn so that both see the same load.
#   tools/bench-commands.sh [BUILD_DIR]     (default: build)
# Needs: tools/fetch-test-data.sh BUILD_DIR/testdata, assimp and unzip
# (tools/setup.sh --bench), and the orvane-tool and orvane-md2-to-mdx targets.
set -euo pipefail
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

# 65,536 empty entries under the same names in a PAK and in a zip.
python3 - "$work" <<'PY'
import struct, sys, zipfile
work = sys.argv[1]
names = [f"models/props/p{i // 256:03d}/item{i % 256:03d}.mdx".encode() for i in range(65536)]
with open(f"{work}/big.pak", "wb") as f:
    f.write(b"PACK" + struct.pack("<ii", 12, 64 * len(names)))
    for n in names:
        f.write(n.ljust(56, b"\0") + struct.pack("<ii", 12, 0))
with zipfile.ZipFile(f"{work}/big.zip", "w", zipfile.ZIP_STORED) as z:
    for n in names:
        z.writestr(n.decode(), b"")
PY

# Runs a command; prints "milliseconds peak-kilobytes".
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )).$(( (end - start) / 10000 % 100 )) $(tail -n 1 "$work/rss")"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# pair NAME GOAL-TIME-RATIO GOAL-KIB -- OURS... -- THEIRS...
pair() {
  local name=$1 goal=$2 goal_kb=$3; shift 3
  local ours_cmd=() theirs_cmd=()
  shift  # --
  while [ "$1" != -- ]; do ours_cmd+=("$1"); shift; done
  shift
  theirs_cmd=("$@")
  local ours=() theirs=()
  measure "${ours_cmd[@]}" >/dev/null
  measure "${theirs_cmd[@]}" >/dev/null
  for _ in $(seq "$runs"); do
    ours+=("$(measure "${ours_cmd[@]}")")
    theirs+=("$(measure "${theirs_cmd[@]}")")
  done
  local oms okb tms tkb
  oms=$(printf '%s\n' "${ours[@]}" | cut -d' ' -f1 | median)
  okb=$(printf '%s\n' "${ours[@]}" | cut -d' ' -f2 | median)
  tms=$(printf '%s\n' "${theirs[@]}" | cut -d' ' -f1 | median)
  tkb=$(printf '%s\n' "${theirs[@]}" | cut -d' ' -f2 | median)
  printf '%s\n' "$name"
  local ours_label theirs_label
  ours_label="$(basename "${ours_cmd[0]}") ${ours_cmd[*]:1}"
  theirs_label="$(basename "${theirs_cmd[0]}") ${theirs_cmd[*]:1}"
  printf '  %-32s %8.2f ms  %7d KiB peak\n' "$ours_label" "$oms" "$okb" "$theirs_label" "$tms" "$tkb"
  awk -v a="$oms" -v b="$tms" -v g="$goal" -v k="$okb" -v gk="$goal_kb" 'BEGIN {
    printf "  time ratio %.2fx (goal at most %sx)", a / b, g
    if (gk > 0) printf ", peak %.1f MiB (goal at most %.0f MiB)", k / 1024, gk / 1024
    printf "\n" }'
}

cd "$work"
echo "median of $runs runs each; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
pair "info, sydney.md2" 0.5 8192 -- "$tool" info sydney.md2 -- assimp info sydney.md2
pair "info, sydney.mdx (the same model)" 0.5 8192 -- "$tool" info sydney.mdx -- assimp info sydney.md2
pair "pak list, 65,536 entries" 0.1 0 -- "$tool" pak list big.pak -- unzip -l big.zip
