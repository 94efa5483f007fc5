#!/usr/bin/env bash
# Every source file of the tree is listed in the CMakeLists.txt of its folder
# or of a folder above it: sources are listed by hand, and a file that no list
# names would silently not be built (its tests would never run).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
missing=0
while IFS= read -r f; do
  name="${f##*/}"
  dir="${f%/*}"
  found=0
  while :; do
    if [ -f "$dir/CMakeLists.txt" ] && grep -qE "(^|[[:space:]/(])${name//./\\.}([[:space:])]|$)" "$dir/CMakeLists.txt"; then
      found=1
      break
    fi
    [ "$dir" = . ] && break
    case "$dir" in */*) dir="${dir%/*}" ;; *) dir=. ;; esac
  done
  if [ $found -eq 0 ]; then
    echo "not in any CMakeLists.txt: $f"
    missing=1
  fi
done < <(if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files --cached --others --exclude-standard '*.cpp'
else
  find . -name '*.cpp' -not -path './build*' -printf '%P\n'
fi)
exit $missing
