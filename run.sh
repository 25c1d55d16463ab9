#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it from the project root.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install_deps.sh
bw_install_missing "${BW_GAME_PACKAGES[@]}"

cmake --preset release >/dev/null
cmake --build build-release --target pirates -j"$(nproc)"
exec ./build-release/pirates
