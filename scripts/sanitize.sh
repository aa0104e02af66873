#!/usr/bin/env bash
# Builds the library, the tools and the tests with ASan and UBSan in
# ./build-asan and runs the whole suite there. Extra arguments go to ctest.
# The suite passes the sanitizer runtime options itself (NORVEX_ASAN_OPTIONS
# and NORVEX_UBSAN_OPTIONS in CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -G Ninja -S . -B build-asan \
  -DMLIR_DIR=/usr/lib/llvm-22/lib/cmake/mlir \
  -DLLVM_EXTERNAL_LIT=/usr/lib/llvm-22/bin/lit \
  -DNORVEX_SANITIZE=address,undefined >/dev/null
ninja -C build-asan -j4
cd build-asan
ctest -j4 --output-on-failure "$@"
