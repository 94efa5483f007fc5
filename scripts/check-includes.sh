#!/usr/bin/env bash
# Application code (spectrometer/, controls/, ccd/) includes no Qt, termios or
# dlfcn.h header: it reaches the outside through platform/. Lists every
# offending line and fails when there is one.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
dirs=()
for d in spectrometer controls ccd; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -eq 0 ] && exit 0
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?((Q[A-Z][A-Za-z0-9_]*|Qt[A-Za-z0-9_]*)(/[^>"]*)?|qcustomplot\.h|termios\.h|dlfcn\.h)[>"]'
if found=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inc' \
    "$pattern" "${dirs[@]}"); then
  echo "Application code includes a platform header directly (use platform/ instead):"
  echo "$found"
  exit 1
fi
exit 0
