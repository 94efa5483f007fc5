#!/usr/bin/env bash
# Runs a command against a virtual X server of its own: Xvfb picks a free
# display number itself (-displayfd), so runs side by side never collide.
#   bash scripts/with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
fifo="$(mktemp -u /tmp/moravel-xvfb.XXXXXX)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 30 display <"$fifo" || { echo "with-xvfb: the X server did not start" >&2; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
"$@"
