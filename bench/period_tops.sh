#!/usr/bin/env bash
# What the week's, month's and year's tables cost a night. Makes a BBS of
# 1,000,000 users and 1,000,000 users-information records (top count 50),
# gives it the history of a December as a SysOp's nights would make it: the
# year's snapshot taken on the 1st, the month's on the 2nd, the week's on
# Monday the 21st, each a separate snapshot, with days of calls between them
# (bbsgen --advance-day: about a fifth of the users call on a day). Then, with
# the page cache warm, times in turn, round after round, every run on Friday
# 2026-12-25 at noon as faketime gives it:
#   (a) podium without any period: the all-time bulletins only
#   (b) podium --week --month --year on that ordinary night: the three
#       snapshots are read beside both passes, every user who called since
#       is ranked, and the history is left as it is
#   (c) the same on a night that takes all three snapshots: the history holds
#       those of a week, month and year long past, and a new one is written
# and prints the medians and the ratios b/a (at most 2.0) and c/a (at most 3),
# then the peak memory (max RSS) of (b) and (c), where no record has moved
# (below 16 MiB each). Before each timed run the history it needs is copied
# into place, untimed.
#
# Exits 0 when every target is met, 1 when one is missed, 2 when it cannot run.
#
# Usage: bench/period_tops.sh [scratch-dir]   (default $TMPDIR or /tmp; about
#        900 MB, removed at the end)
#        PODIUM_BENCH_REPETITIONS=n sets the rounds (7).
source "$(dirname "$0")/lib.sh"

bench_need cmake awk
bench_need_faketime
bench_build_programs
bench_make_scratch "${1:-}"
bbs=$bench_scratch/bbs
bench_make_bbs "$bbs"
periods=(--week WEEK.BLT --month MONTH.BLT --year YEAR.BLT)

# at_words: the words that run podium with its clock at the instant $1 (the
# library loaded into podium alone, so the timing around it reads the real
# clock).
at() {
  at_words=(env "LD_PRELOAD=$faketime_library" DONT_FAKE_MONOTONIC=1 "FAKETIME=@$1")
}

# podium in the BBS at the faked instant $1 with the options after it; fails
# the script when podium does.
run_at() {
  at "$1"
  shift
  if ! (cd "$bbs" && "${at_words[@]}" "$bench_podium" "$@" >/dev/null 2>"$bench_scratch/errors" < <(yes)); then
    cat "$bench_scratch/errors" >&2
    echo "${0##*/}: podium $* failed" >&2
    exit 1
  fi
}
advance() {
  "$bench_build/tools/bbsgen" --dir "$bbs" --advance-day "$1" --seed 5 >/dev/null
}

# The old history: three periods that all began in 2000.
run_at "2000-01-05 12:00:00" "${periods[@]}"
cp "$bbs/podium.hist" "$bench_scratch/old.hist"
rm "$bbs/podium.hist"
# December's: each period's first night on its own day, with calls between.
run_at "2026-12-01 23:00:00" --year YEAR.BLT
advance 2026-12-02
run_at "2026-12-02 23:00:00" --month MONTH.BLT
for day in 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21; do
  advance "2026-12-$day"
done
run_at "2026-12-21 23:00:00" --week WEEK.BLT
for day in 22 23 24 25; do
  advance "2026-12-$day"
done
cp "$bbs/podium.hist" "$bench_scratch/current.hist"
at "2026-12-25 12:00:00"
bench_podium_prefix=("${at_words[@]}")
bench_warm "$bbs" "$bbs"

plain_times=()
ordinary_times=()
snapshot_times=()
plain_rss=()
ordinary_rss=()
snapshot_rss=()
for ((run = 1; run <= bench_repetitions; run++)); do
  bench_time_podium "$bbs"
  plain_times+=("$bench_seconds")
  plain_rss+=("$bench_rss_kib")
  cp "$bench_scratch/current.hist" "$bbs/podium.hist"
  bench_time_podium "$bbs" "${periods[@]}"
  ordinary_times+=("$bench_seconds")
  ordinary_rss+=("$bench_rss_kib")
  if ! cmp -s "$bench_scratch/current.hist" "$bbs/podium.hist"; then
    echo "${0##*/}: an ordinary night changed the history" >&2
    exit 1
  fi
  cp "$bench_scratch/old.hist" "$bbs/podium.hist"
  bench_time_podium "$bbs" "${periods[@]}"
  snapshot_times+=("$bench_seconds")
  snapshot_rss+=("$bench_rss_kib")
  if cmp -s "$bench_scratch/old.hist" "$bbs/podium.hist"; then
    echo "${0##*/}: the snapshot night left the old history" >&2
    exit 1
  fi
  awk -v n="$run" -v a="${plain_times[-1]}" -v b="${ordinary_times[-1]}" \
    -v c="${snapshot_times[-1]}" 'BEGIN {
      printf "round %d: a %.4f s, b %.4f s, c %.4f s   (b/a %.2f, c/a %.2f)\n", n, a, b, c, b / a, c / a
    }'
done

a=$(bench_median "${plain_times[@]}")
b=$(bench_median "${ordinary_times[@]}")
c=$(bench_median "${snapshot_times[@]}")
echo
echo "$bench_records users + $bench_records users-information records, top count $bench_top;" \
  "median of $bench_repetitions rounds:"
echo "  (a) podium, all-time only          $a s"
echo "  (b) three periods, ordinary night  $b s"
echo "  (c) three periods, new snapshots   $c s"
bench_ratio "b/a ordinary night" "$b" "$a" 2.0
bench_ratio "c/a snapshot night" "$c" "$a" 3
bench_peak "peak memory, all-time" "$(bench_max "${plain_rss[@]}")" 16
bench_peak "peak memory, ordinary" "$(bench_max "${ordinary_rss[@]}")" 16
bench_peak "peak memory, snapshot" "$(bench_max "${snapshot_rss[@]}")" 16

if [ "$bench_missed" -gt 0 ]; then
  echo "$bench_missed target(s) missed" >&2
  exit 1
fi
echo "every target met"
