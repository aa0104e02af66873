#!/usr/bin/env bash
# Installs the Debian packages the build needs (skipped when already present).
set -euo pipefail
pkgs="libmlir-22-dev mlir-22-tools llvm-22-dev llvm-22-tools cmake ninja-build lld ccache g++ googletest libgtest-dev python3"
missing=""
for p in $pkgs; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
fi
