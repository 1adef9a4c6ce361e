#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build folder and checks it: its files in
# their Debian places, its dependencies, lintian (errors fail, warnings are
# shown), and the installed programs, manual pages and completion. Installs
# into a scratch folder; as root with CI=true, into the machine with apt-get
# and removes it again, checking that nothing is left.
#   check-package.sh BUILD_DIR DEMO_DIR
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: check-package.sh BUILD_DIR DEMO_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
demo=$(cd "$2" && pwd) || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
finish() {
  if [ $failures -ne 0 ]; then echo "package checks: $failures failed"; exit 1; fi
  echo "package checks: all passed"
  exit 0
}

rm -f "$build"/orvane_*.deb
if ! cmake --build "$build" --target package >"$work/package.log" 2>&1; then
  fail "cmake --build --target package"; sed 's/^/  /' "$work/package.log"; finish
fi
debs=("$build"/orvane_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "one orvane_*.deb in $build: ${debs[*]}"; finish; fi
deb=${debs[0]}
pass "built $(basename "$deb")"

# Its files, in their Debian places, owned by root.
dpkg-deb -c "$deb" >"$work/contents.txt" || fail "dpkg-deb -c"
sed 's/^/  /' "$work/contents.txt"
for f in usr/bin/orvane usr/bin/orvane-tool usr/libexec/orvane/orvane-tool-draw usr/libexec/orvane/orvane-video.so \
         usr/share/applications/orvane.desktop \
         usr/share/mime/packages/orvane.xml usr/share/thumbnailers/orvane.thumbnailer \
         usr/share/icons/hicolor/scalable/apps/orvane.svg usr/share/icons/hicolor/48x48/apps/orvane.png \
         usr/share/doc/orvane/manual.html usr/share/doc/orvane/copyright usr/share/doc/orvane/changelog.gz \
         usr/share/man/man1/orvane.1.gz usr/share/man/man1/orvane-tool.1.gz \
         usr/share/bash-completion/completions/orvane-tool usr/share/orvane/demo/demo.mdx \
         usr/share/orvane/demo/demo.pak; do
  if grep -q " \./$f\$" "$work/contents.txt"; then pass "packaged /$f"; else fail "not packaged: /$f"; fi
done
if awk '$6 != "./" && $6 !~ /^\.\/usr(\/|$)/' "$work/contents.txt" | grep -q .; then fail "files outside /usr"; else pass "all under /usr"; fi
if awk '$2 != "root/root"' "$work/contents.txt" | grep -q .; then fail "files not owned by root"; else pass "owned by root"; fi

# The licence, in the machine-readable copyright file, and every kind of
# file the programs write, in the description.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/orvane/copyright)
if grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" <<<"$copyright" &&
   grep -qx "License: GPL-3.0-or-later" <<<"$copyright"; then pass "copyright: machine-readable, GPL-3.0-or-later"
else fail "copyright is not the machine-readable GPL-3.0-or-later file"; fi
description=$(dpkg-deb -f "$deb" Description)
for kind in MD2 TGA PNG AVI MP4 WebM GIF WebP APNG glTF OBJ; do
  if grep -qw "$kind" <<<"$description"; then pass "description names $kind"
  else fail "description does not name $kind"; fi
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "  Depends: $depends"
for lib in libc6 libqt6widgets6 libavcodec; do
  if [[ $depends == *"$lib"* ]]; then pass "depends on $lib (from the programs' libraries)"
  else fail "Depends lacks $lib"; fi
done

recommends=$(dpkg-deb -f "$deb" Recommends)
if [[ $recommends == *qt6-wayland* ]]; then pass "recommends qt6-wayland (Wayland sessions)"
else fail "Recommends lacks qt6-wayland: '$recommends'"; fi

if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
  status=$?
  sed 's/^/  /' "$work/lintian.txt"
  if [ $status -eq 0 ]; then pass "lintian: no error"; else fail "lintian reports errors (status $status)"; fi
else
  fail "lintian is not installed (tools/setup.sh installs it)"
fi

# Installed: into the machine (root on CI) or unpacked into a scratch root.
machine=0
if [ "$(id -u)" -eq 0 ] && [ "${CI:-}" = true ]; then machine=1; fi
if [ $machine -eq 1 ]; then
  root=""
  if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.txt" 2>&1; then pass "apt-get install"
  else fail "apt-get install"; sed 's/^/  /' "$work/apt.txt"; finish; fi
else
  root=$work/root
  dpkg-deb -x "$deb" "$root" && pass "unpacked into a scratch root" || { fail "dpkg-deb -x"; finish; }
fi
bin=$root/usr/bin
share=$root/usr/share

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$@" >"$work/out.txt" 2>&1; }
if run "$bin/orvane-tool" --version && grep -qx "orvane-tool [0-9.]*" "$work/out.txt"; then pass "orvane-tool --version"
else fail "orvane-tool --version: $(cat "$work/out.txt")"; fi
if run "$bin/orvane" --help && grep -q "usage: orvane" "$work/out.txt"; then pass "orvane --help"
else fail "orvane --help: $(cat "$work/out.txt")"; fi
exec_line=$(sed -n 's/^Exec=//p' "$share/thumbnailers/orvane.thumbnailer")
cp "$demo/demo.mdx" "$work/demo.mdx"
args=()
for word in $exec_line; do
  case $word in %i) args+=("$work/demo.mdx") ;; %o) args+=("$work/thumb.png") ;; %s) args+=(128) ;; *) args+=("$word") ;; esac
done
if run env PATH="$bin:/usr/bin:/bin" "${args[@]}" && [ "$(identify -format '%m %wx%h' "$work/thumb.png" 2>/dev/null)" = "PNG 128x128" ]
then pass "thumbnailer from the installed paths"
else fail "thumbnailer: $(cat "$work/out.txt")"; fi

# The commands and options orvane-tool's own help names.
"$bin/orvane-tool" --help >"$work/help.txt" 2>&1
commands=$(sed -n 's/^  orvane-tool \([a-z][a-z0-9]*\).*/\1/p' "$work/help.txt" | sort -u)
[ -n "$commands" ] || fail "no command in orvane-tool --help"
full_commands=$(sed -n 's/^  orvane-tool \([a-z][a-z0-9]*\( [a-z][a-z0-9]*\)\?\) [A-Z[].*/\1/p' "$work/help.txt" | grep -vx help)
options_of() {  # the options of a command: its help and its parser's table
  # shellcheck disable=SC2086
  { "$bin/orvane-tool" help $1; "$bin/orvane-tool" $1 --dump-options; } 2>&1 | grep -o -- '--[a-z][a-z0-9-]*' | sort -u
}

# The completion: sourced into a plain bash and asked as bash would ask it.
completion=$share/bash-completion/completions/orvane-tool
complete_line() {  # complete_line WORD... (the last one being typed): the answers, one a line
  (cd "$work/files" && bash -c 'source "$1"; shift; COMP_WORDS=(orvane-tool "$@"); COMP_CWORD=$#
                               _orvane_tool; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@" | sort)
}
mkdir -p "$work/files/sub"
touch "$work/files/a.mdx" "$work/files/b.MD2" "$work/files/c.tga" "$work/files/d.pcx" "$work/files/e.pak" \
      "$work/files/f.txt"
first=$(complete_line "")
missing=$(comm -23 <(echo "$commands") <(echo "$first"))
if [ -z "$missing" ]; then pass "completion lists every command of --help ($(echo $commands))"
else fail "completion lacks commands: $missing"; fi
while read -r c; do
  [ -n "$c" ] || continue
  # shellcheck disable=SC2086
  offered=$(complete_line $c --)
  missing=$(comm -23 <(options_of "$c") <(echo "$offered"))
  if [ -z "$missing" ]; then pass "completion: every option of '$c'"; else fail "completion of '$c' lacks: $missing"; fi
  if [ "${c#* }" != "$c" ]; then
    group=${c%% *}
    if complete_line "$group" "" | grep -qx "${c#* }"; then pass "completion: '$group' offers '${c#* }'"
    else fail "completion: '$group' does not offer '${c#* }'"; fi
  fi
done <<<"$full_commands"
# Each argument and option value offers its own kind of file (and folders).
expect_files() {  # expect_files "EXPECTED FILES" WORD...
  local want=$1; shift
  local got
  got=$(complete_line "$@" | tr '\n' ' ')
  if [ "$got" = "$want " ]; then pass "completion of '$*' offers $want"; else fail "completion of '$*': '$got', expected '$want'"; fi
}
expect_files "a.mdx b.MD2 sub" info ""
expect_files "e.pak sub" pak list ""
expect_files "c.tga d.pcx sub" tga convert ""
expect_files "a.mdx b.MD2 c.tga d.pcx e.pak f.txt sub" md2 a.mdx ""
expect_files "c.tga d.pcx none sub" render a.mdx out.png --skin ""
expect_files "a.mdx b.MD2 sub" render --size 64 --character ""
expect_files "flat smooth textured wireframe" render a.mdx --mode ""

# The manual pages: every command and option, and where the settings live.
page() { gzip -dc "$1" | sed 's/\\-/-/g'; }
tool_page=$(page "$share/man/man1/orvane-tool.1.gz")
viewer_page=$(page "$share/man/man1/orvane.1.gz")
while read -r c; do
  [ -n "$c" ] || continue
  missing=""
  for o in $(options_of "$c"); do
    grep -qE -- "(^|[^a-z0-9-])$o([^a-z0-9-]|\$)" <<<"$tool_page" || missing="$missing $o"
  done
  grep -q "^\.SS $c\$" <<<"$tool_page" || missing="$missing (its section)"
  if [ -z "$missing" ]; then pass "orvane-tool(1) names every option of '$c'"; else fail "orvane-tool(1), '$c' lacks:$missing"; fi
done <<<"$full_commands"
missing=""
for o in $("$bin/orvane" --help | grep -o -- '--[a-z][a-z-]*'); do grep -q -- "$o" <<<"$viewer_page" || missing="$missing $o"; done
for word in "~/.config/orvane/orvane.ini" XDG_CONFIG_HOME; do grep -qF -- "$word" <<<"$viewer_page" || missing="$missing $word"; done
if [ -z "$missing" ]; then pass "orvane(1): its options and the settings file"; else fail "orvane(1) lacks:$missing"; fi
# Each option's item is followed by what it does, never by an empty line.
bare=$(grep -B1 -x '\\&' <<<"$tool_page"$'\n'"$viewer_page" | grep -o -- '^\\fB--[a-z0-9-]*' | sed 's/^\\fB//' | tr '\n' ' ')
if [ -z "$bare" ]; then pass "every option in the manual pages says what it does"; else fail "options without a description: $bare"; fi
if command -v man >/dev/null; then
  for p in orvane orvane-tool; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$share/man/man1/$p.1.gz" 2>&1 >/dev/null)
    if [ -z "$warnings" ]; then pass "$p(1) formats without warnings"; else fail "$p(1): $warnings"; fi
  done
fi

if [ $machine -eq 1 ]; then
  if DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq orvane >"$work/apt.txt" 2>&1; then pass "apt-get remove --purge"
  else fail "apt-get remove"; sed 's/^/  /' "$work/apt.txt"; fi
  left=""
  while read -r path; do
    path=${path#.}
    [ -f "$path" ] || [ -L "$path" ] && left="$left $path"
  done < <(awk '$1 !~ /^d/ { print $6 }' "$work/contents.txt")
  if dpkg -s orvane >/dev/null 2>&1; then left="$left (still registered)"; fi
  if [ -z "$left" ]; then pass "nothing left after removal"; else fail "left after removal:$left"; fi
fi
finish
