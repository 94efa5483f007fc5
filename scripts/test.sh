#!/usr/bin/env bash
# Builds everything and runs every test: offscreen (no display needed), again
# under a comma-decimal locale, again on a virtual X server where windows are
# painted and input goes through the window system, and once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer; the CCD tests also under
# ThreadSanitizer. Then runs the benchmarks
# once briefly so that they are known to work.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
sanitized="${SANITIZE_BUILD_DIR:-$build-sanitize}"
jobs="$(nproc)"
bash "$root/scripts/build.sh"
# The sources keep one format.
if command -v clang-format >/dev/null; then
  (cd "$root" && git ls-files '*.cpp' '*.h' '*.inc' | xargs clang-format --dry-run --Werror)
fi
suite() { ctest --test-dir "$1" --output-on-failure -j"$jobs"; }

export QT_QPA_PLATFORM=offscreen
echo "== the suite offscreen"
suite "$build"
# Numbers on the wire and in the files keep '.' under a comma-decimal desktop.
echo "== the suite under de_DE.UTF-8"
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 suite "$build"
# Windows that are painted and pressed through the window system. Tests that
# move the pointer (named *OnScreen*) run one at a time.
echo "== the suite on a virtual X server"
bash "$root/scripts/with-xvfb.sh" bash -c '
  ctest --test-dir "$1" --output-on-failure -j"$2" -E OnScreen &&
  ctest --test-dir "$1" --output-on-failure -j1 -R OnScreen --no-tests=ignore' _ "$build" "$jobs"

echo "== the suite built with AddressSanitizer and UndefinedBehaviorSanitizer"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
# The compiler's warnings are the plain build's business: with the sanitizers'
# instrumentation it warns of uninitialised values inside the standard library.
cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORAVEL_SANITIZE=address,undefined -DMORAVEL_BUILD_BENCH=OFF -DMORAVEL_WERROR=OFF >/dev/null
cmake --build "$sanitized" -j"$jobs"
suite "$sanitized"
unset LSAN_OPTIONS UBSAN_OPTIONS ASAN_OPTIONS

# The CCD program's two threads, under ThreadSanitizer.
echo "== the CCD tests under ThreadSanitizer"
BUILD_DIR="$build" bash "$root/scripts/tsan-ccd.sh"

for b in "$build"/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.05
done
