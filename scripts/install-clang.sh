#!/usr/bin/env bash
# Installs what the clang build and the fuzz targets need, if it is missing:
# clang with its AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer
# runtimes, found by linking a trivial fuzz target. Debian and Ubuntu only.
set -euo pipefail

can_link_fuzzer() {
  local dir
  dir=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$dir/probe.cpp"
  local status=0
  clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 || status=1
  rm -rf "$dir"
  return $status
}

command -v clang++ >/dev/null && can_link_fuzzer && exit 0

packages=(clang)
# Debian 12 keeps the sanitizer and fuzzer runtimes in their own package.
apt-cache show libclang-rt-dev >/dev/null 2>&1 && packages+=(libclang-rt-dev)
echo "Installing: ${packages[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${packages[@]}"
can_link_fuzzer || { echo "clang++ cannot link a libFuzzer target" >&2; exit 1; }
