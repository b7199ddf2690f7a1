#!/usr/bin/env bash
# Installs the open-source LV2 effect plug-ins that the peer benchmark (tools/bench,
# vo_peer_bench) measures our units against. Not part of setup.sh: only the benchmark
# needs them. Idempotent; run as root (or with sudo available).
set -euo pipefail

packages=(calf-plugins x42-plugins swh-lv2 dragonfly-reverb-lv2 lsp-plugins-lv2)

bash "$(dirname "$0")/install-debian.sh" "${packages[@]}"
