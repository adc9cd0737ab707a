#!/usr/bin/env bash
# Builds Podium and the BBS generator, makes a demo BBS of a few hundred users in
# a scratch directory (never in the source tree), runs Podium there in this
# terminal and says where the bulletins are. Safe to run again.
# Usage: scripts/demo.sh [scratch-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target podium bbsgen

demo=${1:-${TMPDIR:-/tmp}/podium-demo}
rm -rf "$demo"
mkdir -p "$demo"
cp examples/demo/* "$demo"/
"$build"/tools/bbsgen --dir "$demo" --users 300 --info 300 --seed 1996 --demo
status=0
(cd "$demo" && "$OLDPWD/$build/podium") || status=$?
echo
echo "Podium ended with exit status $status."
echo "The bulletins are in $demo:"
ls -l "$demo"/podium.[0-3] "$demo"/BULLETIN 2>/dev/null || true
exit "$status"
