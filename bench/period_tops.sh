#!/usr/bin/env bash
# What the week's, month's and year's tables cost a night. Makes a BBS of
# 1,000,000 users and 1,000,000 users-information records (top count 50),
# warms the page cache, then times in turn, round after round:
#   (a) podium without any period: the all-time bulletins only
#   (b) podium --week --month --year on an ordinary night: the history holds
#       this week's, month's and year's snapshots, so it is read beside both
#       passes and left as it is
#   (c) the same on a night that takes all three snapshots: the history holds
#       those of a week, month and year long past, and a new one is written
# and prints the medians and the ratios b/a (at most 1.5) and c/a (at most 3),
# then the peak memory (max RSS) of (b) and (c), where no record has moved
# (below 16 MiB each). Before each timed run the history it needs is copied
# into place, untimed. The old history is made by one run whose clock faketime
# sets back to 2000; the timed runs read the real clock, so the script must not
# run across midnight.
#
# Exits 0 when every target is met, 1 when one is missed, 2 when it cannot run.
#
# Usage: bench/period_tops.sh [scratch-dir]   (default $TMPDIR or /tmp; about
#        900 MB, removed at the end)
#        PODIUM_BENCH_REPETITIONS=n sets the rounds (7).
source "$(dirname "$0")/lib.sh"

bench_need cmake awk faketime
bench_build_programs
bench_make_scratch "${1:-}"
bbs=$bench_scratch/bbs
bench_make_bbs "$bbs"
periods=(--week WEEK.BLT --month MONTH.BLT --year YEAR.BLT)

# podium in the BBS with the periods; fails the script when podium does.
run_with_periods() {
  if ! (cd "$bbs" && "$@" "$bench_podium" "${periods[@]}" >/dev/null 2>"$bench_scratch/errors" < <(yes)); then
    cat "$bench_scratch/errors" >&2
    echo "${0##*/}: podium ${periods[*]} failed" >&2
    exit 1
  fi
}
run_with_periods env DONT_FAKE_MONOTONIC=1 faketime '2000-01-05 12:00:00'
cp "$bbs/podium.hist" "$bench_scratch/old.hist"
run_with_periods env
cp "$bbs/podium.hist" "$bench_scratch/current.hist"
if cmp -s "$bench_scratch/old.hist" "$bench_scratch/current.hist"; then
  echo "${0##*/}: tonight's run took no snapshot over a history of 2000" >&2
  exit 1
fi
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
bench_ratio "b/a ordinary night" "$b" "$a" 1.5
bench_ratio "c/a snapshot night" "$c" "$a" 3
bench_peak "peak memory, all-time" "$(bench_max "${plain_rss[@]}")" 16
bench_peak "peak memory, ordinary" "$(bench_max "${ordinary_rss[@]}")" 16
bench_peak "peak memory, snapshot" "$(bench_max "${snapshot_rss[@]}")" 16

if [ "$bench_missed" -gt 0 ]; then
  echo "$bench_missed target(s) missed" >&2
  exit 1
fi
echo "every target met"
