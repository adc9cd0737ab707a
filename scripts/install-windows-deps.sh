#!/usr/bin/env bash
# Installs what the Windows cross build and its tests need, if it is missing:
# MinGW-w64 (the x86-64 C++ cross compiler), Wine to run the cross-built
# programs, and GoogleTest's sources (built again with the cross compiler).
# Debian and Ubuntu only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/apt-install.sh --no-install-recommends \
  g++-mingw-w64-x86-64 wine wine64 googletest cmake make
