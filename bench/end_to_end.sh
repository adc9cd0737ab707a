#!/usr/bin/env bash
# Whole runs against the cost of just reading the files, with every target
# checked. Makes a BBS of 1,000,000 users and 1,000,000 users-information
# records (top count 50), and the same with every statistic in ascending order
# (each record enters every table: the worst case of the rank tables), warms the
# page cache, then times in turn, round after round, so a busy machine slows
# every kind of run alike:
#   (a) cat USERS USERS.INF > /dev/null
#   (b) podium, standard output to /dev/null
#   (c) podium inside tmux at 80x25 (the real terminal renderer)
#   (d) podium, standard output to a file (the plain-text screens)
#   (e) podium on the ascending BBS, standard output to /dev/null
# and prints the medians and the ratios b/a (at most 2.5), e/b (at most 1.2),
# c/b and d/b (at most 1.1), then the peak memory (max RSS) of (b) and (e) and of
# a run over 4,000,000 records of each file (below 16 MiB each).
#
# Exits 0 when every target is met, 1 when one is missed, 2 when it cannot run.
#
# Usage: bench/end_to_end.sh [scratch-dir]   (default $TMPDIR or /tmp; about
#        3.3 GB with the 4,000,000-record BBS, removed at the end)
#        PODIUM_BENCH_REPETITIONS=n sets the rounds (7);
#        PODIUM_BENCH_SKIP_LARGE=1 leaves out the 4,000,000-record run.
source "$(dirname "$0")/lib.sh"

bench_need cmake tmux awk
bench_build_programs
bench_make_scratch "${1:-}"
mixed=$bench_scratch/mixed
ascending=$bench_scratch/ascending
bench_make_bbs "$mixed"
bench_make_bbs "$ascending" --ascending
bench_warm "$mixed" "$ascending" "$mixed" "$ascending"
bench_tmux_start

cat_times=()
plain_times=()
tmux_times=()
file_times=()
ascending_times=()
rss=()
ascending_rss=()
for ((run = 1; run <= bench_repetitions; run++)); do
  bench_time_cat "$mixed"
  cat_times+=("$bench_seconds")
  bench_time_podium "$mixed"
  plain_times+=("$bench_seconds")
  rss+=("$bench_rss_kib")
  bench_time_podium_in_tmux "$mixed"
  tmux_times+=("$bench_seconds")
  bench_time_podium_to_file "$mixed"
  file_times+=("$bench_seconds")
  bench_time_podium "$ascending"
  ascending_times+=("$bench_seconds")
  ascending_rss+=("$bench_rss_kib")
  # The ratios of one round come from runs seconds apart, so they show how much
  # a busy machine moves the medians.
  awk -v n="$run" -v a="${cat_times[-1]}" -v b="${plain_times[-1]}" -v c="${tmux_times[-1]}" \
    -v d="${file_times[-1]}" -v e="${ascending_times[-1]}" 'BEGIN {
      printf "round %d: a %.4f s, b %.4f s, c %.4f s, d %.4f s, e %.4f s", n, a, b, c, d, e
      printf "   (b/a %.2f, e/b %.2f, c/b %.2f, d/b %.2f)\n", b / a, e / b, c / b, d / b
    }'
done

a=$(bench_median "${cat_times[@]}")
b=$(bench_median "${plain_times[@]}")
c=$(bench_median "${tmux_times[@]}")
d=$(bench_median "${file_times[@]}")
e=$(bench_median "${ascending_times[@]}")
echo
echo "$bench_records users + $bench_records users-information records, top count $bench_top;" \
  "median of $bench_repetitions rounds:"
echo "  (a) cat of both files        $a s"
echo "  (b) podium > /dev/null       $b s"
echo "  (c) podium in tmux 80x25     $c s"
echo "  (d) podium > file            $d s"
echo "  (e) podium, ascending        $e s"
bench_ratio "b/a whole run / cat" "$b" "$a" 2.5
bench_ratio "e/b ascending / random" "$e" "$b" 1.2
bench_ratio "c/b tmux / /dev/null" "$c" "$b" 1.1
bench_ratio "d/b file / /dev/null" "$d" "$b" 1.1
bench_peak "peak memory, random" "$(bench_max "${rss[@]}")" 16
bench_peak "peak memory, ascending" "$(bench_max "${ascending_rss[@]}")" 16

if [ -z "${PODIUM_BENCH_SKIP_LARGE:-}" ]; then
  # The smaller BBSes go first, so the scratch directory holds one large one.
  rm -rf "$mixed" "$ascending"
  large=$bench_scratch/large
  bench_make_bbs_of 4000000 "$large"
  bench_warm "$large"
  bench_time_podium "$large"
  echo "4000000 users + 4000000 users-information records: $bench_seconds s"
  bench_peak "peak memory, 4M records" "$bench_rss_kib" 16
fi

if [ "$bench_missed" -gt 0 ]; then
  echo "$bench_missed target(s) missed" >&2
  exit 1
fi
echo "every target met"
