#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer builds and runs the whole test suite:
# the threaded parts under ThreadSanitizer, then everything under ASan + UBSan (CTest).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_SANITIZE=thread -DQUILTORA_BENCH=OFF
cmake --build build/tsan -j "$jobs" --target quiltora_thread_tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan -L threads --output-on-failure -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_SANITIZE=address
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
