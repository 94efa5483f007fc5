#!/usr/bin/env bash
# The CCD tests under ThreadSanitizer, in a build of their own: the acquisition
# worker and the UI thread share the main dialog, and any access to it without
# its lock fails the run. Qt itself is not built for the sanitizer; what lies
# inside Qt is suppressed by scripts/tsan-qt.supp, nothing else.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TSAN_BUILD_DIR:-${BUILD_DIR:-$root/build}-tsan}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORAVEL_SANITIZE=thread -DMORAVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ccd_tests
export TSAN_OPTIONS="suppressions=$root/scripts/tsan-qt.supp halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
"$build/bin/ccd_tests" --gtest_brief=1
