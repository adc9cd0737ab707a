#!/usr/bin/env bash
# Installs what building and testing Podium needs, if it is missing: a C++20
# compiler, CMake, GoogleTest, Google Benchmark, tmux (the real-terminal tests)
# and GNU time (peak memory in the benchmarks). Debian and Ubuntu only.
set -euo pipefail

packages=(g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev tmux time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
