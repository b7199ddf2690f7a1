#!/usr/bin/env bash
# Installs the open-source LV2 effect plug-ins that the peer benchmark (tools/bench,
# vo_peer_bench) measures our units against. Not part of setup.sh: only the benchmark
# needs them. Idempotent; run as root (or with sudo available).
set -euo pipefail

packages=(calf-plugins x42-plugins swh-lv2 dragonfly-reverb-lv2 lsp-plugins-lv2)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
