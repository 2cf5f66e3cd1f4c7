#!/usr/bin/env bash
# Release build of the benchmark programs (build/release/bench/quiltora-*-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF
cmake --build build/release -j "$(nproc)"
