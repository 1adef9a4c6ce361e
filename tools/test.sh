#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the machine, builds everything and runs every test:
#   the core, view, platform, tool, shell and layer tests (no display), the
#   installed tree, the Debian package, the window tests under Xvfb and under
#   a headless weston (Wayland), then all
#   of these but the package again in a second build under AddressSanitizer,
#   UBSan and LeakSanitizer, and the fuzzer of each reader of outside input
#   (files, the settings file, archive listings, command lines, draw arrays)
#   for a short bounded time.
#   --quick  the one build and its tests only: no sanitizer build, no fuzzers
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

quick=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    *) echo "usage: test.sh [--quick]" >&2; exit 2 ;;
  esac
done

bash tools/setup.sh

jobs=$(nproc)
fuzz_seconds=${ORVANE_FUZZ_SECONDS:-15}

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
bash tools/fetch-test-data.sh build/testdata

failed=0

echo "== tests without a display"
(cd build && env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure -LE gui) || failed=1

echo "== installed tree"
rm -rf build/install-test
if cmake --install build --prefix build/install-test >build/install-test.log 2>&1; then
  env -u DISPLAY -u WAYLAND_DISPLAY bash tests/install/check-install.sh build/install-test build/demo || failed=1
else
  echo "cmake --install failed"; cat build/install-test.log; failed=1
fi

echo "== the Debian package"
# The normal build only: the sanitized one makes no package.
env -u DISPLAY -u WAYLAND_DISPLAY bash tests/install/check-package.sh build build/demo || failed=1

echo "== window tests under Xvfb"
display=""
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
# -noreset: by default Xvfb restarts whenever its last client leaves and
# refuses connections meanwhile, so a program started just then fails.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
(cd build && DISPLAY=$display QT_QPA_PLATFORM=xcb ctest --output-on-failure -L gui) || failed=1
if [ -x build/install-test/bin/orvane ]; then
  DISPLAY=$display QT_QPA_PLATFORM=xcb bash tests/install/check-install.sh --gui build/install-test build/demo || failed=1
fi

echo "== window tests under weston (Wayland)"
# The same window tests on a Wayland compositor, where the view is a
# surface of its own making. The install check's viewer part finds and
# closes windows through X and stays with Xvfb.
weston_start=$(date +%s)
# A headless weston has no seat: no keyboard focus reaches a window, so the
# tests of keys through the window system (controls, toolkit) and of the
# viewer's process under signals run under Xvfb only.
weston_tests="gui_test_(capture|character|commands_menu|commands_recent|export_model|gl_window|main_window|pak_browser|pak_browser_archives|pak_workspace|reload|scaled_window.*|skin_layout)$"
(cd build && bash ../tools/under-weston.sh ctest --output-on-failure -L gui -R "$weston_tests") || failed=1
echo "weston stage: $(( $(date +%s) - weston_start ))s"

if [ "$quick" -eq 1 ]; then
  echo "== --quick: no sanitizer build, no fuzzers"
  exit $failed
fi

echo "== whole suite under AddressSanitizer, UBSan and LeakSanitizer"
# A second build of everything the tests use (no benchmarks), at -O1 for
# speed. The first finding aborts the program. AddressSanitizer's and
# LeakSanitizer's reports go to files, so a finding in a program whose status
# nobody checks (a viewer the install check kills, a child of a test) still
# fails the run; GCC's UBSan runtime writes to stderr only.
cmake -S . -B build-asan -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DORVANE_TESTDATA_DIR_OVERRIDE="$root/build/testdata" >/dev/null
cmake --build build-asan -j"$jobs"
san_logs=$root/build-asan/sanitizer-logs
rm -rf "$san_logs" && mkdir -p "$san_logs"
# intercept_tls_get_addr=0: GCC 12's runtime takes a thread-local block
# that malloc happened to place 16 bytes past a page boundary for one with
# the header old glibc put there, and reads the two words before it as an
# address and a length. LeakSanitizer's stop-the-world tracer then crashes
# at exit ("Tracer caught signal 11") in a program that leaked nothing; it
# comes and goes with where malloc puts the block. Without the interceptor
# those blocks are still followed as heap memory, from the thread's own
# table of them.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:log_path=$san_logs/report"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
# No helper threads in Mesa: llvmpipe draws in the calling thread and the
# shader disk cache (whose writer is a thread of its own) is off, so there
# are fewer threads for the tracer to stop and fewer allocations to follow.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
(cd build-asan && env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure -LE gui) || failed=1
rm -rf build-asan/install-test
if cmake --install build-asan --prefix build-asan/install-test >build-asan/install-test.log 2>&1; then
  env -u DISPLAY -u WAYLAND_DISPLAY bash tests/install/check-install.sh build-asan/install-test build-asan/demo || failed=1
  DISPLAY=$display QT_QPA_PLATFORM=xcb bash tests/install/check-install.sh --gui build-asan/install-test build-asan/demo || failed=1
else
  echo "cmake --install failed"; cat build-asan/install-test.log; failed=1
fi
(cd build-asan && DISPLAY=$display QT_QPA_PLATFORM=xcb ctest --output-on-failure -L gui) || failed=1
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS LP_NUM_THREADS MESA_SHADER_CACHE_DISABLE
if [ -n "$(ls -A "$san_logs")" ]; then
  echo "sanitizer findings:"
  for report in "$san_logs"/*; do echo "--- $report"; cat "$report"; done
  failed=1
fi
kill $xvfb_pid 2>/dev/null || true

echo "== fuzzers, ${fuzz_seconds}s each"
cmake -S . -B build-fuzz -DORVANE_FUZZ=ON -DORVANE_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$jobs"
rm -rf build-fuzz/seeds && build-fuzz/tools/orvane-make-seeds build-fuzz/seeds
fuzz_total=0 fuzz_failed=0
for target in build-fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); reader=${name#fuzz_}
  corpus=build-fuzz/corpus/$reader
  mkdir -p "$corpus" "build-fuzz/seeds/$reader"
  fuzz_total=$((fuzz_total + 1))
  # -close_fd_mask=3: the command-line readers print a usage error for most
  # inputs; libFuzzer's and the sanitizers' reports still come through.
  if "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=4096 -timeout=10 -close_fd_mask=3 \
       -artifact_prefix="build-fuzz/$name-" "$corpus" "build-fuzz/seeds/$reader" >"build-fuzz/$name.log" 2>&1; then
    echo "fuzz $name: ok ($(grep -c . "build-fuzz/$name.log") log lines)"
  else
    echo "fuzz $name: FAILED"; tail -n 40 "build-fuzz/$name.log"
    fuzz_failed=$((fuzz_failed + 1)); failed=1
  fi
done
echo "fuzz: $((fuzz_total - fuzz_failed)) passed, $fuzz_failed failed"

exit $failed
