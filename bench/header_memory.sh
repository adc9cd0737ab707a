#!/usr/bin/env bash
# Peak memory of a whole run whose header file is one line of 1 GiB (no line
# end), against the same run with the usual header: header and footer files are
# copied in pieces of bounded size, so the peak must stay under 16 MiB whatever
# the line's length. Prints both peaks (GNU time's maximum resident set) and the
# wall time of the big run, and exits 1 when the big run's peak is 16 MiB or more.
#
#   bench/header_memory.sh [BUILD_DIR]     (default build-bench, configured Release)
#   LINE_MIB=256 bench/header_memory.sh    (a shorter line)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
line_mib=${LINE_MIB:-1024}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$build" -j8 --target podium bbsgen > /dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tools/bbsgen" --dir "$scratch/usual" --users 1000 --seed 1 > /dev/null
"$build/tools/bbsgen" --dir "$scratch/big" --users 1000 --seed 1 > /dev/null
head -c "$((line_mib << 20))" /dev/zero | tr '\0' 'H' > "$scratch/big/HEAD.TXT"

peak_kib() {  # DIR: the peak resident memory of one run in DIR, in KiB
  # `yes` ends by SIGPIPE when podium does: not a failure of the run.
  (cd "$1" && set +o pipefail &&
    yes | /usr/bin/time -f '%M %e' -o "$scratch/time" "$build/podium" > /dev/null 2>&1)
  cat "$scratch/time"
}

read -r usual _ < <(peak_kib "$scratch/usual")
read -r big seconds < <(peak_kib "$scratch/big")
echo "peak memory, usual header: ${usual} KiB"
echo "peak memory, header of one ${line_mib} MiB line: ${big} KiB (run of ${seconds} s)"
bulletin=$(stat -c %s "$scratch/big/PODIUM.BLT")
echo "combined bulletin: ${bulletin} bytes"
if [ "$big" -ge $((16 * 1024)) ]; then
  echo "over 16 MiB" >&2
  exit 1
fi
