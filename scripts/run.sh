#!/usr/bin/env bash
# Builds Moravel and starts it. Without an instrument it runs in demo mode.
# With --sim it talks to a simulated monochromator through Ports.ini.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
if [ "${1:-}" = "--sim" ]; then
  bash "$root/scripts/sim-ports.sh" "$build/bin/Ports.ini"
fi
exec "$build/bin/Moravel"
