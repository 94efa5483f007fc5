#!/usr/bin/env bash
# scripts/sim-ports.sh, as run.sh --sim uses it: COM1 ends on the simulated
# monochromator whatever an earlier session left in Ports.ini, and every other
# entry stays.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failed=0
check() { # name, content before ("" for no file), content expected after
  local name="$1" before="$2" want="$3" file="$dir/Ports.ini"
  rm -f "$file"
  [ -n "$before" ] && printf '%b' "$before" > "$file"
  bash "$root/scripts/sim-ports.sh" "$file"
  local got
  got="$(od -An -c "$file")"
  if [ "$(printf '%b' "$want" | od -An -c)" != "$got" ]; then
    echo "FAILED: $name"
    echo "  got:"
    cat -A "$file" | sed 's/^/    /'
    failed=1
  fi
}
check "no file" "" '[Ports]\r\nCOM1=sim:monochromator\r\n'
check "COM1 on a pseudo-terminal of an earlier session" \
  '[Ports]\r\nCOM1=/dev/pts/7\r\nCOM2=/dev/pts/8\r\nCOM5=sim:pellamy\r\n' \
  '[Ports]\r\nCOM1=sim:monochromator\r\nCOM2=/dev/pts/8\r\nCOM5=sim:pellamy\r\n'
check "names in other case, blanks around them, Unix line ends" \
  '[Other]\ncom1=keep\n\n[ ports ]\n  com1 = /dev/ttyUSB0\nCOM3=/dev/pts/2\n' \
  '[Other]\r\ncom1=keep\r\n\r\n[ ports ]\r\nCOM1=sim:monochromator\r\nCOM3=/dev/pts/2\r\n'
check "no COM1 yet, another section after" \
  '[Ports]\r\nCOM2=/dev/pts/8\r\n[Notes]\r\nx=1\r\n' \
  '[Ports]\r\nCOM2=/dev/pts/8\r\nCOM1=sim:monochromator\r\n[Notes]\r\nx=1\r\n'
check "no section of ports, last line without its end" \
  '[Notes]\r\nx=1' \
  '[Notes]\r\nx=1\r\n[Ports]\r\nCOM1=sim:monochromator\r\n'
check "already on the simulator" \
  '[Ports]\r\nCOM1=sim:monochromator\r\n' \
  '[Ports]\r\nCOM1=sim:monochromator\r\n'
exit $failed
