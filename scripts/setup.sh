#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent; run as root
# (or with sudo available). A fresh machine needs only the compiler toolchain.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxtst-dev libxdamage-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev
    xvfb xauth
    clang-14 libclang-rt-14-dev
)

bash "$(dirname "$0")/install-debian.sh" "${packages[@]}"
