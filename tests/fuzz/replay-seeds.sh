#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each fuzz target, built as a plain replay program, over the seeds
# orvane-make-seeds writes for it: the targets and their seeds keep working
# in every build, the sanitizer one included.
#   replay-seeds.sh MAKE_SEEDS SEED_DIR TARGET...
set -uo pipefail
make_seeds=${1:?orvane-make-seeds} seeds=${2:?seed folder}
shift 2
rm -rf "$seeds"
"$make_seeds" "$seeds" || { echo "replay: orvane-make-seeds failed"; exit 1; }
failed=0
for target in "$@"; do
  reader=$(basename "$target"); reader=${reader#fuzz_}
  if [ ! -d "$seeds/$reader" ] || [ -z "$(ls -A "$seeds/$reader")" ]; then
    echo "replay: no seeds for $reader"; failed=1; continue
  fi
  # The command-line readers print their usage errors; only the status counts.
  if ! "$target" "$seeds/$reader" >/dev/null 2>"$seeds/$reader.log"; then
    echo "replay: $reader failed"; cat "$seeds/$reader.log"; failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "replay: $# targets over their seeds"
exit $failed
