#!/usr/bin/env bash
# Builds Podium and runs every test (unit, whole-program, real terminal in tmux,
# install). Usage: scripts/test.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${1:-build}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)
# The tests are required here. Warnings are errors only where the caller (CI)
# says so: a build directory left with them on would fail the README's Install
# build on a compiler's false warning in a test file.
cmake -S . -B "$build" -DPODIUM_TESTS=ON -DPODIUM_WERROR=OFF "$@" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
