#!/usr/bin/env bash
# Builds everything and runs every test (offscreen Qt; no display needed),
# again under a comma-decimal locale, then runs the benchmarks once briefly so that they are known to work.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
# The sources keep one format.
if command -v clang-format >/dev/null; then
  (cd "$root" && git ls-files '*.cpp' '*.h' '*.inc' | xargs clang-format --dry-run --Werror)
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
# Numbers on the wire and in the files keep '.' under a comma-decimal desktop.
echo "== the suite under de_DE.UTF-8"
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
# The CCD program's two threads, under ThreadSanitizer.
echo "== the CCD tests under ThreadSanitizer"
BUILD_DIR="$build" bash "$root/scripts/tsan-ccd.sh"
for b in "$build"/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.05
done
