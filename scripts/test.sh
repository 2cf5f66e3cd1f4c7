#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer builds and runs the whole test suite:
# the threaded parts under ThreadSanitizer, then everything under ASan + UBSan (CTest).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# Both trees are unity builds (each library and test program compiled in files of eight of
# its sources), which halves the processor time of a clean build.
unity=-DCMAKE_UNITY_BUILD=ON

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_SANITIZE=thread -DQUILTORA_BENCH=OFF "$unity"
cmake --build build/tsan -j "$jobs" --target quiltora_thread_tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan -L threads --output-on-failure -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_SANITIZE=address -DQUILTORA_BENCH=OFF "$unity"
cmake --build build/asan -j "$jobs"
# GCC 12's sanitizer runtime can mistake a dynamic TLS block for an old glibc's block header and
# read beyond it, so the leak check at exit sometimes dies ("Tracer caught signal 11") after a
# passing test; without the __tls_get_addr interceptor that cannot happen.
ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
