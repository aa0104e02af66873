#!/usr/bin/env bash
# Configures and builds the library, the driver and the tests in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -G Ninja -S . -B build \
  -DMLIR_DIR=/usr/lib/llvm-22/lib/cmake/mlir \
  -DLLVM_EXTERNAL_LIT=/usr/lib/llvm-22/bin/lit >/dev/null
ninja -C build
