#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed Orvane tree, running the installed programs (never the
# build tree's):
#   check-install.sh PREFIX DEMO_DIR        files, --version, the thumbnailer
#   check-install.sh --gui PREFIX DEMO_DIR  the viewer on $DISPLAY, opening a
#                                           model as a file manager passes it
set -uo pipefail

gui=0
if [ "${1:-}" = "--gui" ]; then gui=1; shift; fi
if [ $# -ne 2 ]; then
  echo "usage: check-install.sh [--gui] PREFIX DEMO_DIR" >&2
  exit 2
fi
prefix=$(cd "$1" && pwd) || exit 2
demo=$(cd "$2" && pwd) || exit 2
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-install.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@" >"$work/out.txt" 2>&1; then pass "$what"; else fail "$what"; sed 's/^/  /' "$work/out.txt"; fi
}

# A user of the installed program: its own home, nothing from the build.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

if [ $gui -eq 0 ]; then
  share=$prefix/share
  for f in bin/orvane bin/orvane-tool share/applications/orvane.desktop share/mime/packages/orvane.xml \
           share/thumbnailers/orvane.thumbnailer share/icons/hicolor/scalable/apps/orvane.svg \
           share/man/man1/orvane.1.gz share/man/man1/orvane-tool.1.gz \
           share/bash-completion/completions/orvane-tool \
           share/orvane/demo/demo.mdx share/orvane/demo/demo.tga share/orvane/demo/demo.pak \
           share/orvane/demo/players/demo/body.mdx; do
    if [ -e "$prefix/$f" ]; then pass "installed $f"; else fail "missing $f"; fi
  done
  if [ -e "$src/docs/manual.html" ]; then
    if cmp -s "$src/docs/manual.html" "$share/doc/orvane/manual.html"; then pass "manual installed"
    else fail "share/doc/orvane/manual.html missing or stale"; fi
  fi
  for size in 16 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/orvane.png
    got=$(identify -format '%m %wx%h' "$icon" 2>/dev/null)
    if [ "$got" = "PNG ${size}x${size}" ]; then pass "icon $size"; else fail "icon $size: '$got'"; fi
  done
  check "icon SVG well-formed" xmllint --noout "$share/icons/hicolor/scalable/apps/orvane.svg"
  check "desktop entry valid" desktop-file-validate "$share/applications/orvane.desktop"
  check "MIME XML well-formed" xmllint --noout "$share/mime/packages/orvane.xml"
  if command -v update-mime-database >/dev/null; then
    mkdir -p "$work/mime/packages" && cp "$share/mime/packages/orvane.xml" "$work/mime/packages/"
    check "MIME database builds" update-mime-database "$work/mime"
    # Each type recognised by its magic alone, under a name that says nothing.
    for pair in "IDPX:application/x-kingpin-mdx" "IDP2:model/x-md2" "PACK:application/x-pak"; do
      magic=${pair%%:*} type=${pair#*:}
      if grep -q "$magic" "$work/mime/magic" 2>/dev/null && grep -q "$type" "$work/mime/types"; then
        pass "magic $magic -> $type"; else fail "magic $magic -> $type"; fi
    done
  fi

  # The tree must work wherever it is put: run it from a moved copy.
  cp -a "$prefix" "$work/moved"
  bin=$work/moved/bin
  check "orvane --version (no display)" env -u DISPLAY -u WAYLAND_DISPLAY "$bin/orvane" --version
  grep -qx "orvane 1.1" "$work/out.txt" || fail "orvane --version says '$(cat "$work/out.txt")'"
  check "orvane --help" env -u DISPLAY -u WAYLAND_DISPLAY "$bin/orvane" --help
  # FFmpeg comes with the first video written, not with the viewer's start.
  mkdir -p "$work/ld-viewer"
  env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld-viewer/report" "$bin/orvane" --help \
    >/dev/null 2>&1
  if ! grep -q 'file=libQt6Widgets' "$work"/ld-viewer/report.* 2>/dev/null; then fail "viewer: no loader report"
  elif grep -qE 'file=lib(avcodec|avformat|swscale)' "$work"/ld-viewer/report.*; then fail "the viewer loads FFmpeg at start"
  else pass "the viewer starts without FFmpeg"; fi
  grep -q "usage: orvane" "$work/out.txt" || fail "orvane --help says '$(cat "$work/out.txt")'"
  # An unknown option: the usage on standard error and status 2, with no
  # display to be had.
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin/orvane" --no-such-option >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  if [ $status -eq 2 ] && [ ! -s "$work/out.txt" ] && grep -q "usage: orvane" "$work/err.txt"; then
    pass "orvane --no-such-option: usage, status 2"
  else fail "orvane --no-such-option: status $status, stderr '$(head -c 200 "$work/err.txt")'"; fi
  check "orvane-tool --version" "$bin/orvane-tool" --version
  grep -qx "orvane-tool 1.1" "$work/out.txt" || fail "orvane-tool --version says '$(cat "$work/out.txt")'"

  # The thumbnailer as a file manager calls it: its Exec line, %i the model,
  # %o a PNG to write, %s the size, the installed bin/ on PATH.
  exec_line=$(sed -n 's/^Exec=//p' "$work/moved/share/thumbnailers/orvane.thumbnailer")
  cp "$demo/demo.mdx" "$work/my model.mdx"
  # Quake II models get thumbnails too: the demo saved as MD2.
  check "orvane-tool md2" "$bin/orvane-tool" md2 "$work/my model.mdx" "$work/demo.md2"
  check "orvane-tool export" "$bin/orvane-tool" export "$work/my model.mdx" "$work/demo.glb"
  out="$work/md2 thumb.png"
  check "thumbnail of an MD2 model" env -u DISPLAY -u WAYLAND_DISPLAY PATH="$bin:/usr/bin:/bin" \
    orvane-tool render "$work/demo.md2" "$out" --size 96 --thumbnail
  got=$(identify -format '%m %wx%h' "$out" 2>/dev/null)
  [ "$got" = "PNG 96x96" ] || fail "MD2 thumbnail: '$got'"
  for size in 128 256; do
    out="$work/thumb $size.png"
    args=()
    for word in $exec_line; do
      case $word in
        %i) args+=("$work/my model.mdx") ;; %u) args+=("file://$work/my%20model.mdx") ;;
        %o) args+=("$out") ;; %s) args+=("$size") ;; *) args+=("$word") ;;
      esac
    done
    check "thumbnail $size" env -u DISPLAY -u WAYLAND_DISPLAY PATH="$bin:/usr/bin:/bin" "${args[@]}"
    got=$(identify -format '%m %wx%h %A' "$out" 2>/dev/null)
    case $got in
      "PNG ${size}x${size} "[Bb]lend|"PNG ${size}x${size} True") pass "thumbnail $size is a ${size}px PNG with alpha" ;;
      *) fail "thumbnail $size: '$got'" ;;
    esac
    # Opaque where the model is, clear around it; the model's box near the middle.
    covered=$(convert "$out" -alpha extract -format '%[fx:mean]' info: 2>/dev/null)
    corner=$(convert "$out" -format '%[fx:p{0,0}.a]' info: 2>/dev/null)
    box=$(convert "$out" -alpha extract -format '%@' info: 2>/dev/null)
    if awk -v c="$covered" -v k="$corner" 'BEGIN { exit !(c > 0.03 && c < 0.9 && k == 0) }'; then
      pass "thumbnail $size shows the model ($covered covered)"
    else fail "thumbnail $size: covered '$covered', corner alpha '$corner'"; fi
    if awk -v b="$box" -v s="$size" 'BEGIN {
          if (split(b, a, /[x+]/) != 4) exit 1
          cx = a[3] + a[1] / 2; cy = a[4] + a[2] / 2
          exit !(cx > s * 0.35 && cx < s * 0.65 && cy > s * 0.3 && cy < s * 0.7) }'; then
      pass "thumbnail $size centred ($box)"
    else fail "thumbnail $size off centre: '$box'"; fi
  done
  # The lean path: a thumbnail loads OpenGL, never the window toolkit, video or
  # sound libraries (the loader's report, the drawing program's included).
  mkdir -p "$work/ld"
  check "thumbnail under the loader's report" env -u DISPLAY -u WAYLAND_DISPLAY PATH="$bin:/usr/bin:/bin" \
    LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld/report" "${args[@]}"
  loaded=$(cat "$work"/ld/report.* 2>/dev/null | sed -n 's/.*file=\([^ ]*\) .*/\1/p' | xargs -rn1 basename | sort -u)
  if ! grep -q '^libEGL' <<<"$loaded"; then fail "thumbnail: no EGL in the loader's report"
  elif grep -E '^lib(Qt6|av|sw|SDL2)' <<<"$loaded" >"$work/heavy.txt"; then
    fail "thumbnail loads $(tr '\n' ' ' <"$work/heavy.txt")"
  else pass "thumbnail loads EGL and no Qt, FFmpeg or SDL2"; fi
  # The drawing program and the video module came along, in the library
  # folder; the viewer is bin/orvane itself.
  for part in orvane-tool-draw orvane-video.so; do
    if [ -f "$prefix/libexec/orvane/$part" ]; then pass "installed libexec/orvane/$part"
    else fail "missing libexec/orvane/$part"; fi
  done
  if [ -z "$(find "$prefix/libexec/orvane" -name 'orvane-viewer*')" ]; then pass "no viewer part in libexec/orvane"
  else fail "a viewer part is left in libexec/orvane"; fi
else
  bin=$prefix/bin
  : "${DISPLAY:?the viewer check needs a display}"
  # Waits for a top-level window titled $1; true when it shows.
  window_shows() {
    for _ in $(seq 100); do
      xwininfo -root -tree 2>/dev/null | grep -q "\"$1\"" && return 0
      sleep 0.1
    done
    return 1
  }
  # Starts the viewer on one argument and reports whether an "ERROR" box came.
  open_with() {  # open_with ARG EXPECT(ok|error)
    "$bin/orvane" "$1" >"$work/viewer.log" 2>&1 &
    local pid=$!
    local result=error
    if window_shows "Orvane 1.1"; then
      sleep 1.5  # the start-up load and its message box follow the first show
      if ! xwininfo -root -tree 2>/dev/null | grep -q '"ERROR"'; then result=ok; fi
      kill -0 $pid 2>/dev/null || result=gone
    else
      result=nowindow
    fi
    if [ "$result" = ok ]; then
      # Quit through the close box: the settings get written, the status is 0.
      local id
      id=$(xwininfo -root -tree | awk '/"Orvane 1.1"/ { print $1; exit }')
      python3 "$src/tests/install/close-window.py" "$id"
      for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
      wait $pid 2>/dev/null
      local status=$?
      [ $status -eq 0 ] || result="quit with status $status"
    fi
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    if [ "$result" = "$2" ]; then pass "viewer opened '$1': $result"
    else fail "viewer opened '$1': $result, expected $2"; sed 's/^/  /' "$work/viewer.log"; fi
  }
  cp "$demo/demo.mdx" "$work/my model.mdx"
  cp "$demo/demo.tga" "$demo/demo.pak" "$work/"
  printf 'IDPY' >"$work/broken.mdx"
  printf 'XXXX' >"$work/broken.tga"
  # An installed tree nobody may write to, as a system-wide install is.
  cp -a "$prefix" "$work/system"
  chmod -R a-w "$work/system"
  bin=$work/system/bin
  open_with "$work/my model.mdx" ok
  open_with "file://$work/my%20model.mdx" ok
  "$bin/orvane-tool" md2 "$work/my model.mdx" "$work/demo.md2" >/dev/null || fail "orvane-tool md2"
  open_with "$work/demo.md2" ok
  open_with "$work/demo.tga" ok
  open_with "$work/demo.pak" ok
  # The check must be able to fail: a bad model or skin brings an "ERROR" box.
  open_with "$work/broken.mdx" error
  open_with "$work/broken.tga" error
  # The settings of a read-only install go to the user's configuration folder.
  if [ -n "$(find "$XDG_CONFIG_HOME" -name orvane.ini -size 2048c 2>/dev/null)" ]; then
    pass "settings written under \$XDG_CONFIG_HOME"
  else fail "no orvane.ini under $XDG_CONFIG_HOME"; fi
  chmod -R u+w "$work/system"
fi

if [ $failures -ne 0 ]; then echo "install checks: $failures failed"; exit 1; fi
echo "install checks: all passed"
