#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the machine, builds Orvane and opens it on the bundled demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
build/bin/orvane-tool info build/demo/demo.mdx
build/bin/orvane-tool pak list build/demo/demo.pak
# The demo model in its skin, with the demo archive open in the panel.
exec build/bin/orvane build/demo/demo.mdx build/demo/demo.tga build/demo/demo.pak
