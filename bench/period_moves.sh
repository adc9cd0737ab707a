#!/usr/bin/env bash
# What the period tables cost when users move. Makes a BBS of 1,000,000 users
# and 1,000,000 users-information records (top count 50), takes the week's
# snapshot on Monday 2026-12-21, gives it a day of calls, then reverses both
# files (bbsgen --reverse: every user moves) and times, on Tuesday, round after
# round, a plain run (a) and a run with --week that only reads the history (b).
# Prints the medians, the ratio b/a, and the peak memory (max RSS) of (b):
# below 48 MiB, at most 32 bytes for each moved user of the file being read.
#
# Exits 0 when the target is met, 1 when it is missed, 2 when it cannot run.
#
# Usage: bench/period_moves.sh [scratch-dir]   (default $TMPDIR or /tmp; about
#        900 MB, removed at the end)
#        PODIUM_BENCH_REPETITIONS=n sets the rounds (7).
source "$(dirname "$0")/lib.sh"

bench_need cmake awk
bench_need_faketime
bench_build_programs
bench_make_scratch "${1:-}"
bbs=$bench_scratch/bbs
bench_make_bbs "$bbs"

run_at() {
  local instant=$1
  shift
  if ! (cd "$bbs" && env "LD_PRELOAD=$faketime_library" DONT_FAKE_MONOTONIC=1 "FAKETIME=@$instant" \
    "$bench_podium" "$@" >/dev/null 2>"$bench_scratch/errors" < <(yes)); then
    cat "$bench_scratch/errors" >&2
    echo "${0##*/}: podium $* failed" >&2
    exit 1
  fi
}

run_at "2026-12-21 23:00:00" --week WEEK.BLT
"$bench_build/tools/bbsgen" --dir "$bbs" --advance-day 2026-12-22 --seed 5 >/dev/null
"$bench_build/tools/bbsgen" --dir "$bbs" --reverse >/dev/null
cp "$bbs/podium.hist" "$bench_scratch/week.hist"
bench_warm "$bbs"

bench_podium_prefix=(env "LD_PRELOAD=$faketime_library" DONT_FAKE_MONOTONIC=1
  "FAKETIME=@2026-12-22 23:00:00")
plain_times=()
moved_times=()
moved_rss=()
for run in $(seq 1 "$bench_repetitions"); do
  bench_time_podium "$bbs"
  plain_times+=("$bench_seconds")
  bench_time_podium "$bbs" --week WEEK.BLT
  moved_times+=("$bench_seconds")
  moved_rss+=("$bench_rss_kib")
  if ! cmp -s "$bench_scratch/week.hist" "$bbs/podium.hist"; then
    echo "${0##*/}: an ordinary night changed the history" >&2
    exit 1
  fi
  awk -v n="$run" -v a="${plain_times[-1]}" -v b="${moved_times[-1]}" 'BEGIN {
      printf "round %d: a %.4f s, b %.4f s   (b/a %.2f)\n", n, a, b, b / a
    }'
done

a=$(bench_median "${plain_times[@]}")
b=$(bench_median "${moved_times[@]}")
echo
echo "$bench_records users + $bench_records users-information records, both reversed since" \
  "the week's snapshot; median of $bench_repetitions rounds:"
echo "  (a) podium, all-time only          $a s"
echo "  (b) --week, every user moved       $b s"
awk -v a="$a" -v b="$b" 'BEGIN { printf "b/a                    %7.2f\n", b / a }'
bench_peak "peak memory, moved" "$(bench_max "${moved_rss[@]}")" 48
if [ "$bench_missed" -ne 0 ]; then
  echo "$bench_missed target(s) missed" >&2
  exit 1
fi
echo "every target met"
