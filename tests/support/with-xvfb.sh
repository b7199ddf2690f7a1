#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb, started here and stopped afterwards.
# The server picks a free display number itself (-displayfd), so parallel runs never
# collide over one number as xvfb-run's --auto-servernum can.
set -euo pipefail

numberFile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$numberFile" 2> /dev/null &
server=$!
trap 'kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; rm -f "$numberFile"' EXIT

for _ in $(seq 200); do
    if [ -s "$numberFile" ]; then break; fi
    if ! kill -0 "$server" 2> /dev/null; then echo "Xvfb did not start" >&2; exit 1; fi
    sleep 0.05
done
if [ ! -s "$numberFile" ]; then echo "Xvfb did not report a display" >&2; exit 1; fi

export DISPLAY=":$(head -n 1 "$numberFile")"
"$@"
