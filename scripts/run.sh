#!/usr/bin/env bash
# Installs the Debian packages, builds Release, installs under CMake's default prefix
# (/usr/local; sudo when not root) and starts Quiltora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=OFF
cmake --build build/app
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
$sudo_cmd cmake --install build/app
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' build/app/CMakeCache.txt)"
exec "$prefix/bin/Quiltora"
