#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `orvane-tool render` drawing COUNT models of one archive into
# thumbnails in one run against COUNT lone `render` runs of the same models
# (unpacked beside their skins, which each lone run finds as the batch does),
# and `orvane-tool check` of the same archive against the batch render: the
# check reads every model and skin the render does, and must not take longer.
# The models are the demo's (with their skins) and Irrlicht's MD2s, repeated
# under distinct names. Whole processes; the batch's figure is the median of
# RUNS runs, the lone runs' the total of one pass over every model.
#   tools/bench-batch.sh [BUILD_DIR]     (default: build)
# Needs: the orvane-tool and demo targets built, and
# tools/fetch-test-data.sh BUILD_DIR/testdata (or TESTDATA naming that folder).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=${COUNT:-200}
runs=${RUNS:-5}
size=${SIZE:-128}
tool="$build/bin/orvane-tool"
demo="$build/demo/demo.pak"
media="${TESTDATA:-$build/testdata}/irrlicht"

[ -x "$tool" ] || { echo "bench-batch: build orvane-tool first" >&2; exit 2; }
[ -f "$demo" ] || { echo "bench-batch: build the demo target first" >&2; exit 2; }
[ -f "$media/sydney.md2" ] || { echo "bench-batch: run tools/fetch-test-data.sh $build/testdata" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree"

# The demo archive unpacked: its models and the skins they name.
sources=()
while IFS=$'\t' read -r _ _ name; do
  mkdir -p "$tree/$(dirname "$name")"
  "$tool" pak extract "$demo" "$name" "$tree/$name"
  case "$name" in *.mdx) sources+=("$tree/$name") ;; esac
done < <("$tool" pak list "$demo")
sources+=("$media/faerie.md2" "$media/sydney.md2" "$media/gun.md2")

# COUNT model entries, every one under a name of its own beside the skins.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
names=() files=()
while IFS= read -r -d '' f; do
  names+=("${f#"$tree/"}") files+=("$f")
done < <(find "$tree" -type f \( -name '*.tga' -o -name '*.pcx' \) -print0)
mkdir -p "$tree/models/bench"
for i in $(seq 0 $((count - 1))); do
  src=${sources[$((i % ${#sources[@]}))]}
  base=$(basename "$src")
  name=$(printf 'models/bench/%03d_%s' "$i" "$base")
  cp "$src" "$tree/$name"
  names+=("$name") files+=("$tree/$name")
done
pak="$work/bench.pak"
{
  offset=12 dir=""
  for f in "${files[@]}"; do offset=$((offset + $(stat -c %s "$f"))); done
  printf 'PACK'; printf "$(le32 "$offset")"; printf "$(le32 $((64 * ${#files[@]})))"
  for f in "${files[@]}"; do cat "$f"; done
  at=12
  for i in "${!files[@]}"; do
    n=${names[$i]} len=$(stat -c %s "${files[$i]}")
    printf '%s' "$n"; head -c $((56 - ${#n})) /dev/zero
    printf "$(le32 "$at")"; printf "$(le32 "$len")"
    at=$((at + len))
  done
} > "$pak"

ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

export -n DISPLAY WAYLAND_DISPLAY
batch=()
ms "$tool" render --out-dir "$work/batch" --size "$size" --thumbnail --quiet "$pak" >/dev/null  # warms the cache
pictures=$(find "$work/batch" -name '*.png' | wc -l)
for _ in $(seq "$runs"); do
  rm -rf "$work/batch"
  batch+=("$(ms "$tool" render --out-dir "$work/batch" --size "$size" --thumbnail --quiet "$pak")")
done
batch_ms=$(printf '%s\n' "${batch[@]}" | median)

check=()
problems=$("$tool" check "$pak" | wc -l || true)
for _ in $(seq "$runs"); do check+=("$(ms "$tool" check "$pak")"); done
check_ms=$(printf '%s\n' "${check[@]}" | median)

mkdir -p "$work/lone"
start=$(date +%s%N)
for i in $(seq 0 $((count - 1))); do
  name=$(printf 'models/bench/%03d_' "$i")
  src=$(ls "$tree/$name"*)
  "$tool" render "$src" "$work/lone/$i.png" --size "$size" --thumbnail >/dev/null 2>&1 || true
done
lone_ms=$((($(date +%s%N) - start) / 1000000))

echo "$count models from one archive into ${size}x${size} thumbnails ($pictures pictures written)"
printf '  one batch run          %7d ms  %6.1f ms a model (median of %d runs)\n' "$batch_ms" \
  "$(awk -v t="$batch_ms" -v n="$count" 'BEGIN { print t / n }')" "$runs"
printf '  %d lone render runs   %7d ms  %6.1f ms a model\n' "$count" "$lone_ms" \
  "$(awk -v t="$lone_ms" -v n="$count" 'BEGIN { print t / n }')"
awk -v b="$batch_ms" -v l="$lone_ms" -v n="$count" 'BEGIN {
  printf "  %.1f ms a model (goal at most 30), %.1fx faster than lone runs (goal at least 20x)\n", b / n, l / b }'
printf '  one check run          %7d ms  %6.1f ms a model (median of %d runs, %d problems told)\n' "$check_ms" \
  "$(awk -v t="$check_ms" -v n="$count" 'BEGIN { print t / n }')" "$runs" "$problems"
awk -v b="$batch_ms" -v c="$check_ms" 'BEGIN {
  printf "  the check takes %.2fx the time of the batch render (goal at most 1x)\n", (b > 0 ? c / b : 0) }'
