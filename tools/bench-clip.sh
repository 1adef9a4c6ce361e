#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a 60-frame 320 x 240 turntable GIF of the demo model written by
# `orvane-tool record` against the usual way round: `orvane-tool render
# --first/--last` with the same turntable writes the frames as PNG and the
# `ffmpeg` program makes the GIF with palettegen/paletteuse. Both run as whole
# processes, in turn; the figures are the medians of wall time over RUNS
# runs, and the sizes of the GIFs.
#   tools/bench-clip.sh [BUILD_DIR]     (default: build)
# Needs the orvane-tool and demo targets built, and ffmpeg.
#
# The turntable lasts 6 seconds at 10 frames a second, the demo's 24 frames
# playing over again while the camera goes once round; both sides draw the
# same 60 pictures with 4 samples a pixel (record's default for GIF).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
size=320x240
tool="$build/bin/orvane-tool"
model="$build/demo/demo.mdx"

[ -x "$tool" ] || { echo "bench-clip: build orvane-tool first" >&2; exit 2; }
[ -f "$model" ] || { echo "bench-clip: build the demo target first" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "bench-clip: ffmpeg is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

scene=(--size "$size" --first 0 --last 23 --turntable 6 --aa 4)
ours() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$tool" record "$model" ours.gif "${scene[@]}" --fps 10 2>/dev/null
}
theirs() {
  rm -f f*.png
  env -u DISPLAY -u WAYLAND_DISPLAY "$tool" render "$model" f%04d.png "${scene[@]}" 2>/dev/null
  ffmpeg -v error -y -framerate 10 -i f%04d.png \
    -filter_complex '[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse' theirs.gif
}
ms() {  # COMMAND...: prints the wall time in milliseconds
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One untimed run each fills the page cache with both sides' libraries.
ours && theirs
frames=$(ls f*.png | wc -l)
[ "$frames" = 60 ] || { echo "bench-clip: render wrote $frames pictures, not 60" >&2; exit 1; }
a=() b=()
for _ in $(seq "$runs"); do
  a+=("$(ms ours)")
  b+=("$(ms theirs)")
done
ours_ms=$(printf '%s\n' "${a[@]}" | median)
theirs_ms=$(printf '%s\n' "${b[@]}" | median)
ours_size=$(stat -c %s ours.gif)
theirs_size=$(stat -c %s theirs.gif)
echo "demo.mdx, 60-frame turntable, $size GIF, median of $runs runs each"
printf '  orvane-tool record            %6d ms  %8d bytes\n' "$ours_ms" "$ours_size"
printf '  render PNGs + ffmpeg palette  %6d ms  %8d bytes\n' "$theirs_ms" "$theirs_size"
awk -v a="$ours_ms" -v b="$theirs_ms" -v c="$ours_size" -v d="$theirs_size" 'BEGIN {
  printf "  time ratio %.2fx (goal at most 0.50x), size ratio %.2fx (goal at most 1.10x)\n", a / b, c / d }'
