#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb, started here and stopped afterwards
# (screen 1600x1200x24, or VO_XVFB_SCREEN).
# The display number is tried upward from a random start well above 0: JUCE falls back to
# ":0.0" when DISPLAY is unset, so a server on :0 would be picked up (and its shutdown felt)
# by every other GUI-initialising test running in parallel. A number taken by another run
# makes the server exit at once, and the next number is tried. VO_XVFB_SCREEN sets the
# screen (default 1600x1200x24).
set -euo pipefail

numberFile="$(mktemp)"
server=""
trap '[ -n "$server" ] && { kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; }; rm -f "$numberFile"' EXIT

start=$((100 + RANDOM % 800))
for n in $(seq "$start" $((start + 50))); do
    : > "$numberFile"
    Xvfb ":$n" -displayfd 3 -screen 0 "${VO_XVFB_SCREEN:-1600x1200x24}" -nolisten tcp 3> "$numberFile" 2> /dev/null &
    server=$!
    for _ in $(seq 200); do
        if [ -s "$numberFile" ]; then break; fi
        if ! kill -0 "$server" 2> /dev/null; then break; fi
        sleep 0.05
    done
    if [ -s "$numberFile" ]; then break; fi
    kill "$server" 2> /dev/null || true
    wait "$server" 2> /dev/null || true
    server=""
done
if [ -z "$server" ] || [ ! -s "$numberFile" ]; then echo "Xvfb did not start" >&2; exit 1; fi

export DISPLAY=":$(head -n 1 "$numberFile")"
"$@"
