#!/usr/bin/env bash
# Builds Podium and the BBS generator, makes a demo BBS of a few hundred users in
# a scratch directory (never in the source tree), runs Podium there in this
# terminal and says where the bulletins are. Safe to run again: each run starts
# from a fresh demo BBS.
# Usage: scripts/demo.sh [scratch-dir]      (default: $TMPDIR/podium-demo or /tmp/podium-demo)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
bash scripts/install-deps.sh

build=build
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target podium bbsgen bullview

demo=${1:-${TMPDIR:-/tmp}/podium-demo}
case "$demo" in
  "$source"|"$source"/*) echo "demo.sh: the demo BBS must not be made inside the source tree" >&2; exit 2 ;;
esac
rm -rf "$demo"
mkdir -p "$demo"
# The configuration, the BBS data file and the header and footer files are the
# ones in examples/demo; the USERS and USERS.INF files are made up by bbsgen.
cp examples/demo/* "$demo"/
"$build"/tools/bbsgen --dir "$demo/generated" --users 300 --info 300 --seed 1996 \
  --sysop "DEMO SYSOP" >/dev/null
mv "$demo/generated/USERS" "$demo/generated/USERS.INF" "$demo"/
rm -rf "$demo/generated"

status=0
(cd "$demo" && "$source/$build/podium") || status=$?
echo
echo "Podium ended with exit status $status."
echo "The bulletins are in $demo:"
ls -l "$demo/TOPCALL.BLT" "$demo"/podium.[0-3] 2>/dev/null || true
echo "To see the combined bulletin as a caller would: $build/tools/bullview $demo/TOPCALL.BLT"
exit "$status"
