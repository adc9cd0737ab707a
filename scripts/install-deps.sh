#!/usr/bin/env bash
# Installs what building and testing Podium needs, if it is missing: a C++20
# compiler, CMake, GoogleTest, Google Benchmark, tmux (the real-terminal tests),
# GNU time (peak memory in the benchmarks), faketime (the whole-program runs on
# other dates), lintian (the Debian package's test) and systemd
# (`systemd-analyze verify` of the README's units), the JSON library
# (nlohmann-json3-dev, header-only), and what the web page's test opens and
# checks it with: headless Chromium, tidy and python3-jsonschema. Debian and
# Ubuntu only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/apt-install.sh g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev tmux time \
  faketime lintian systemd nlohmann-json3-dev
bash scripts/apt-install.sh --no-install-recommends chromium tidy python3-jsonschema
