#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times "Reload When Changed": orvane-bench-reload saves a model over the one
# the viewer shows, again and again, and watches the view's pixels for the
# new picture; it prints the times from each complete save to the picture,
# split at the moment the change is told, against the goal of the quiet
# period plus 300 ms. Runs under an Xvfb of its own unless DISPLAY is set.
#   tools/bench-reload.sh [BUILD_DIR] [RUNS]     (defaults: build, 15)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-15}
bench="$build/bench/orvane-bench-reload"
[ -x "$bench" ] || { echo "bench-reload: build the orvane-bench-reload target first" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "bench-reload: no DISPLAY and no Xvfb" >&2; exit 2; }
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  read -r -t 10 -u "$fd" number || { echo "bench-reload: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$number"
fi
QT_QPA_PLATFORM=xcb "$bench" "$runs"
