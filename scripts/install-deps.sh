#!/usr/bin/env bash
# Installs what building and testing Podium needs, if it is missing: a C++20
# compiler, CMake, GoogleTest, Google Benchmark, tmux (the real-terminal tests),
# GNU time (peak memory in the benchmarks), faketime (the whole-program runs on
# other dates), lintian (the Debian package's test) and systemd
# (`systemd-analyze verify` of the README's units). Debian and Ubuntu only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/apt-install.sh g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev tmux time \
  faketime lintian systemd
