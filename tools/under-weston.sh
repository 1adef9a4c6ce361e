#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a Wayland desktop of its own: a headless weston (the GL
# renderer, on llvmpipe here) on a free socket with a private runtime folder,
# the command told to use Qt's Wayland platform; weston is stopped afterwards.
# --debug lets weston-screenshooter take pictures of the screen; the screen
# is large enough for the main window at QT_SCALE_FACTOR=2.
#   under-weston.sh COMMAND [ARG...]   the command's status
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: under-weston.sh COMMAND [ARG...]" >&2
  exit 2
fi
if ! command -v weston >/dev/null; then
  echo "under-weston.sh: weston is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/orvane-weston.XXXXXX")
chmod 700 "$runtime"
socket=""
for n in $(seq 1 99); do
  # A socket in our own folder cannot collide with another weston's, but a
  # distinct name keeps the logs apart.
  if [ ! -e "$runtime/orvane-wl-$n" ]; then socket="orvane-wl-$n"; break; fi
done

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-gl --socket="$socket" \
  --width=1600 --height=1200 --debug --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
stop() {
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap stop EXIT

for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "under-weston.sh: weston did not start:" >&2
  sed 's/^/  /' "$runtime/weston.log" >&2
  exit 2
fi

# QT_IM_MODULE=none: a headless weston has no seat, and Qt's Wayland text
# input then follows a null keyboard when a test sends keys to a line edit.
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland QT_IM_MODULE=none "$@"
