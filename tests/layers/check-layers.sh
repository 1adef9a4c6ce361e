#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps the layers one-way: each folder includes headers only from the
# folders below it, only platform/ and the view reach the system's window,
# sound, video and OpenGL libraries, the build lists its sources by name, and
# (given the shell's libraries) the shell holds no writable state but the
# main-window pointer.
#   check-layers.sh SOURCE_DIR [liborvane_shell.a ...]
set -uo pipefail
src=${1:?source folder}
libs=("${@:2}")
failed=0

# folder | project folders its files may include
rules=(
  "src/io|io"
  "src/image|io image"
  "src/model|io image model"
  "src/pak|io pak"
  "src/export|io image model export"
  "src/check|io image model pak check"
  "platform|io image platform"
  "src/view|io image model pak platform view"
  "src/orvane|io image model pak export check platform view orvane"
  "src/tool|io image model pak export check platform view tool"
)
for rule in "${rules[@]}"; do
  folder=${rule%%|*}
  allowed=" ${rule#*|} "
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^"]*)".*/\1/' <<<"${line#*:}")
    top=${included%%/*}
    [ "$top" = "$included" ] && continue  # a header beside the file
    if [[ "$allowed" != *" $top "* ]]; then
      echo "layers: $file includes $included ($folder may include only:$allowed)"
      failed=1
    fi
  done < <(grep -rnE '^\s*#\s*include "' "$src/$folder" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]*):[0-9]+:/\1:/')
done

# System libraries: the toolkit, sound and video only in platform/, OpenGL
# also in the view.
check_system() {
  local folder=$1 pattern=$2 what=$3
  if grep -rnE "^\s*#\s*include <($pattern)" "$src/$folder" --include='*.h' --include='*.cpp'; then
    echo "layers: $folder includes $what"
    failed=1
  fi
}
for folder in src/io src/image src/model src/pak src/export src/check src/orvane src/tool; do
  check_system "$folder" 'Q|q[a-z]+\.h|GL/|EGL/|SDL|libav|libsw' "Qt, OpenGL, SDL or FFmpeg headers"
done
check_system src/view 'Q|q[a-z]+\.h|SDL|libav|libsw' "Qt, SDL or FFmpeg headers"

# Sources listed by name.
if grep -rnE 'file\(GLOB|EXCLUDE REGEX' --include=CMakeLists.txt "$src" | grep -v "^$src/build"; then
  echo "layers: a CMake file collects sources by pattern"
  failed=1
fi

# The shell's only writable global is the main-window pointer.
for lib in "${libs[@]}"; do
  if [ ! -f "$lib" ]; then
    echo "layers: no shell library at $lib"
    failed=1
  else
    # Sections that stay writable at run time: .data and .bss, not the
    # relocated read-only tables (vtables, typeinfo, const pointer arrays).
    # AddressSanitizer adds an __odr_asan marker byte beside each global.
    extra=$(nm -C --defined-only -f sysv "$lib" 2>/dev/null |
            awk -F'|' '$7 ~ /\.(data|bss)/ && $7 !~ /rel\.ro/ {sub(/ +$/, "", $1); print $1}' |
            grep -vE '^(mainWindow|__odr_asan\.mainWindow|DW\.ref\..*|guard variable for .*)$' | sort -u)
    if [ -n "$extra" ]; then
      echo "layers: writable data in the shell library besides mainWindow:"
      echo "$extra"
      failed=1
    fi
  fi
done

if [ "$failed" -eq 0 ]; then echo "layers: 1 passed, 0 failed"; else echo "layers: 0 passed, 1 failed"; fi
exit $failed
