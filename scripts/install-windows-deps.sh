#!/usr/bin/env bash
# Installs what the Windows cross build and its tests need, if it is missing:
# MinGW-w64 (the x86-64 C++ cross compiler), Wine to run the cross-built
# programs, and GoogleTest's sources (built again with the cross compiler).
# Debian and Ubuntu only.
set -euo pipefail

packages=(g++-mingw-w64-x86-64 wine wine64 googletest cmake make)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
