#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file, script and CMake file names the project's licence in its
# first lines, so a file copied out of the tree still says what it is under.
#   check-licence.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
missing=0
while IFS= read -r file; do
  if ! head -n 3 "$file" | grep -q "SPDX-License-Identifier: GPL-3.0-or-later"; then
    echo "licence: $file does not name its licence in its first lines"
    missing=1
  fi
done < <(find src platform desktop tests tools bench .ci \
           \( -name node_modules -prune \) -o -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.sh' -o -name '*.py' -o -name '*.js' \
              -o -name '*.cmake' -o -name CMakeLists.txt -o -path ./.ci/run \) -print | sort)
[ -f CMakeLists.txt ] && ! head -n 3 CMakeLists.txt | grep -q "SPDX-License-Identifier" && {
  echo "licence: CMakeLists.txt does not name its licence"; missing=1; }
exit $missing
