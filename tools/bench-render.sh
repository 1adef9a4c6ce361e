#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `orvane-tool render` of a real model (Irrlicht's faerie, as MDX, with
# its skin) against F3D drawing the same mesh (exported as OBJ by assimp, with
# the same skin) into a picture of the same size, and against the floor: a
# bare program that makes the same EGL context, draws one triangle and reads
# it back (bench/egl_floor.cpp). All run as whole processes; the figures are
# the medians of wall time and peak memory over RUNS runs, taken in turn so
# that all see the same load.
#   tools/bench-render.sh [BUILD_DIR]     (default: build)
# Needs: tools/fetch-test-data.sh BUILD_DIR/testdata, and the orvane-tool,
# orvane-md2-to-mdx and orvane-egl-floor targets built; F3D (tools/setup.sh
# --bench) for its pair, which is left out when F3D is missing.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-9}
size_w=504 size_h=371
media="$build/testdata/irrlicht"
tool="$build/bin/orvane-tool"
md2_to_mdx="$build/tools/orvane-md2-to-mdx"
floor="$build/bench/orvane-egl-floor"

for need in "$tool" "$md2_to_mdx" "$floor"; do
  [ -x "$need" ] || { echo "bench-render: build $(basename "$need") first" >&2; exit 2; }
done
[ -f "$media/faerie.md2" ] || { echo "bench-render: run tools/fetch-test-data.sh $build/testdata" >&2; exit 2; }
for cmd in convert /usr/bin/time; do
  command -v "$cmd" >/dev/null || { echo "bench-render: $cmd is missing (tools/setup.sh --bench)" >&2; exit 2; }
done
with_f3d=1
for cmd in f3d assimp Xvfb; do
  if ! command -v "$cmd" >/dev/null; then
    echo "bench-render: $cmd is missing (tools/setup.sh --bench): no F3D pair this run"
    with_f3d=0
  fi
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$md2_to_mdx" "$media/faerie.md2" "$work/faerie.mdx"
# This ImageMagick writes TGA rows in memory order: flipped and declared
# bottom-left, the file is the usual bottom-up TGA.
convert "$media/faerie2.bmp" -alpha off -flip -orient BottomLeft -type TrueColor "$work/faerie2.tga"
convert "$media/faerie2.bmp" "$work/faerie2.png"
if [ $with_f3d -eq 1 ]; then
  (cd "$work" && assimp export "$media/faerie.md2" faerie.obj >/dev/null)
  # assimp names a placeholder for the skin; point the material at the real one.
  sed -i 's/^map_Kd .*/map_Kd faerie2.png/' "$work/faerie.mtl"

  # F3D's VTK draws through GLX, so it gets a display of its own, started
  # before any timing; orvane-tool runs with no display at all (EGL).
  display=$(( 90 + $$ % 100 ))
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
fi

# Runs a command; prints "milliseconds peak-kilobytes".
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(tail -n 1 "$work/rss")"
}

ours_cmd=(env -u DISPLAY -u WAYLAND_DISPLAY "$tool" render faerie.mdx ours.tga --skin faerie2.tga
          --size "${size_w}x${size_h}")
f3d_cmd=(env DISPLAY=":${display:-}" f3d --output f3d.png --resolution "$size_w,$size_h" faerie.obj)
floor_cmd=(env -u DISPLAY -u WAYLAND_DISPLAY "$floor" "$size_w" "$size_h")
ours=() theirs=() floors=()
cd "$work"
# One untimed run each fills the page cache with the programs' libraries.
measure "${ours_cmd[@]}" >/dev/null
measure "${floor_cmd[@]}" >/dev/null
[ $with_f3d -eq 1 ] && measure "${f3d_cmd[@]}" >/dev/null
# Taken in turn so all see the same load. The pause lets the X server finish
# with F3D's window; every command gets one, since a program started right
# after an idle pause runs measurably slower than one started straight after
# another (cold caches, a processor coming out of a sleep state), and only
# one of the three would pay for that.
for _ in $(seq "$runs"); do
  sleep 0.5
  ours+=("$(measure "${ours_cmd[@]}")")
  sleep 0.5
  floors+=("$(measure "${floor_cmd[@]}")")
  if [ $with_f3d -eq 1 ]; then
    sleep 0.5
    theirs+=("$(measure "${f3d_cmd[@]}")")
  fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ours_ms=$(printf '%s\n' "${ours[@]}" | cut -d' ' -f1 | median)
ours_kb=$(printf '%s\n' "${ours[@]}" | cut -d' ' -f2 | median)
floor_ms=$(printf '%s\n' "${floors[@]}" | cut -d' ' -f1 | median)
floor_kb=$(printf '%s\n' "${floors[@]}" | cut -d' ' -f2 | median)

echo "faerie ($size_w x $size_h, textured, lit), median of $runs runs each; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
printf '  orvane-tool render  %6d ms  %7d KiB peak\n' "$ours_ms" "$ours_kb"
printf '  bare EGL triangle   %6d ms  %7d KiB peak\n' "$floor_ms" "$floor_kb"
awk -v a="$ours_ms" -v b="$floor_ms" -v c="$ours_kb" -v d="$floor_kb" 'BEGIN {
  printf "  against the floor: time %.2fx (goal at most 1.50x), memory %.2fx (goal at most 1.10x)\n", a / b, c / d }'
if [ $with_f3d -eq 1 ]; then
  f3d_ms=$(printf '%s\n' "${theirs[@]}" | cut -d' ' -f1 | median)
  f3d_kb=$(printf '%s\n' "${theirs[@]}" | cut -d' ' -f2 | median)
  printf '  f3d                 %6d ms  %7d KiB peak\n' "$f3d_ms" "$f3d_kb"
  awk -v a="$ours_ms" -v b="$f3d_ms" -v c="$ours_kb" -v d="$f3d_kb" -v e="$floor_ms" 'BEGIN {
    printf "  against F3D: time %.2fx (goal at most 0.30x), memory %.2fx; the floor is %.2fx of F3D\n", a / b, c / d, e / b }'
else
  echo "  f3d: not installed, pair skipped (tools/setup.sh --bench)"
fi
