#!/usr/bin/env bash
# Builds Moravel and starts it. Without an instrument it runs in demo mode.
# With --sim it talks to a simulated monochromator through Ports.ini.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
if [ "${1:-}" = "--sim" ]; then
  grep -q '^COM1=' "$build/bin/Ports.ini" 2>/dev/null || printf '[Ports]\r\nCOM1=sim:monochromator\r\n' > "$build/bin/Ports.ini"
fi
exec "$build/bin/Moravel"
