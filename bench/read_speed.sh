#!/usr/bin/env bash
# How fast the two BBS file readers go, against cat of the same files.
#
# Generates a USERS file and a USERS.INF file of RECORDS records each (default
# 1,000,000) with bbsgen in a scratch directory, warms the page cache, then
# times REPEAT (default 7) runs each of `cat USERS USERS.INF > /dev/null` and of
# one pass of both readers (every record decoded, every name put into display
# form, through the real POSIX files: the read_passes program),
# interleaved so both see the same machine. Prints the medians and the best
# runs and their ratios (the best runs suffer least from other load),
# then the peak resident memory of the reader for a small and for the full
# file set, which must be the same: memory may not grow with the files.
#
#   bench/read_speed.sh [BUILD_DIR]     (default build-read-speed, configured Release)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-read-speed}
records=${RECORDS:-1000000}
repeat=${REPEAT:-7}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$build" -j8 --target bbsgen read_passes > /dev/null
bbsgen="$build/tools/bbsgen"
reader="$build/bench/read_passes"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$bbsgen" --dir "$scratch/full" --users "$records" --info "$records" --seed 1
"$bbsgen" --dir "$scratch/small" --users 1000 --info 1000 --seed 1
files=("$scratch/full/USERS" "$scratch/full/USERS.INF")

one_pass() {  # DIR: both readers over the files in DIR, once
  "$reader" "$1" > /dev/null
}

microseconds() {  # COMMAND...: wall time of one run, its output discarded
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
least() { sort -n | head -1; }

cat "${files[@]}" > /dev/null
cat "${files[@]}" > /dev/null
one_pass "$scratch/full"

cat_times=()
reader_times=()
for _ in $(seq "$repeat"); do
  cat_times+=("$(microseconds cat "${files[@]}")")
  reader_times+=("$(microseconds one_pass "$scratch/full")")
done
cat_median=$(printf '%s\n' "${cat_times[@]}" | median)
reader_median=$(printf '%s\n' "${reader_times[@]}" | median)
cat_best=$(printf '%s\n' "${cat_times[@]}" | least)
reader_best=$(printf '%s\n' "${reader_times[@]}" | least)

bytes=$(($(stat -c %s "${files[0]}") + $(stat -c %s "${files[1]}")))
echo "files: $records + $records records, $bytes bytes; $repeat runs each"
echo "cat:     median $cat_median us, best $cat_best us   (runs: ${cat_times[*]})"
echo "readers: median $reader_median us, best $reader_best us   (runs: ${reader_times[*]})"
awk -v r="$reader_median" -v c="$cat_median" -v rb="$reader_best" -v cb="$cat_best" \
  'BEGIN { printf "ratio readers / cat: %.2f (medians), %.2f (best runs)\n", r / c, rb / cb }'
echo "target: readers at most 1.5 times cat"

if [ -x /usr/bin/time ]; then
  for set in small full; do
    rss=$(/usr/bin/time -v "$reader" "$scratch/$set" 2>&1 >/dev/null |
          awk -F': ' '/Maximum resident set size/ { print $2 }')
    echo "peak resident memory, $set file set: $rss KiB"
  done
else
  echo "peak memory not measured: /usr/bin/time is missing (apt-get install time)"
fi
