#!/usr/bin/env bash
# Times two builds of podium against each other on one BBS, whole runs in turn
# (A, B, A, B, ...), and prints the median wall time of each and the median of
# the pairs' ratios A/B: the figure that decides whether a trick stays
# (CONTRIBUTING.md, "Tuned code").
#
# Usage: bench/pairs.sh PODIUM_A PODIUM_B BBS_DIR [PAIRS]   (PAIRS 11 by default)
# Each run gets `yes` on standard input, so the closing waits end at once, and
# its output goes to /dev/null. Exits 2 on bad arguments or a failing run.
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: ${0##*/} PODIUM_A PODIUM_B BBS_DIR [PAIRS]" >&2
  exit 2
fi
a=$(realpath "$1")
b=$(realpath "$2")
dir=$3
pairs=${4:-11}
[ -x "$a" ] && [ -x "$b" ] && [ -d "$dir" ] || { echo "${0##*/}: no such program or BBS" >&2; exit 2; }

# Sets seconds to the wall time of one run of $1 in $dir.
time_run() {
  local start end
  start=$EPOCHREALTIME
  if ! (cd "$dir" && "$1" >/dev/null 2>&1 < <(yes)); then
    echo "${0##*/}: $1 failed in $dir" >&2
    exit 2
  fi
  end=$EPOCHREALTIME
  seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }')
}

median() { printf '%s\n' "$@" | LC_ALL=C sort -g | awk '{ v[NR] = $1 } END {
  print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

time_run "$a"  # a warm-up of each, not counted
time_run "$b"
a_times=()
b_times=()
ratios=()
for ((i = 0; i < pairs; i++)); do
  time_run "$a"
  a_times+=("$seconds")
  time_run "$b"
  b_times+=("$seconds")
  ratios+=("$(awk -v x="${a_times[-1]}" -v y="$seconds" 'BEGIN { printf "%.4f", x / y }')")
done
echo "A $(median "${a_times[@]}") s, B $(median "${b_times[@]}") s (medians of $pairs pairs)"
echo "A/B $(median "${ratios[@]}")"
