#!/usr/bin/env bash
# Whole runs against the cost of just reading the files. Makes a BBS of 1,000,000
# users and 1,000,000 users-information records (top count 50), and the same with
# every statistic in ascending order (each record enters the places: the worst
# case of the rank tables), warms the page cache, then times in turn, several
# times over:
#   (a) cat USERS USERS.INF > /dev/null
#   (b) podium, standard output to /dev/null
#   (c) podium inside tmux at 80x25 (the real terminal renderer)
#   (d) podium on the ascending BBS, standard output to /dev/null
# and prints the medians, the ratios b/a, c/b and d/b against their targets, and
# the peak memory (max RSS) of (b) and (d).
#
# Usage: bench/end_to_end.sh [scratch-dir]   (default $TMPDIR or /tmp; about 1.1 GB,
#        removed at the end)   PODIUM_BENCH_REPETITIONS=n sets the repetitions (5).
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
ascending_times=()
rss=()
for ((run = 1; run <= bench_repetitions; run++)); do
  bench_time_cat "$mixed"
  cat_times+=("$bench_seconds")
  bench_time_podium "$mixed"
  plain_times+=("$bench_seconds")
  rss+=("$bench_rss_kib")
  bench_time_podium_in_tmux "$mixed"
  tmux_times+=("$bench_seconds")
  bench_time_podium "$ascending"
  ascending_times+=("$bench_seconds")
  rss+=("$bench_rss_kib")
  # The ratios of one repetition come from runs minutes apart at most, so they
  # show how much a busy machine moves the medians.
  awk -v n="$run" -v a="${cat_times[-1]}" -v b="${plain_times[-1]}" -v c="${tmux_times[-1]}" \
    -v d="${ascending_times[-1]}" 'BEGIN {
      printf "run %d: a %.4f s, b %.4f s, c %.4f s, d %.4f s   (b/a %.2f, c/b %.2f, d/b %.2f)\n",
        n, a, b, c, d, b / a, c / b, d / b
    }'
done

a=$(bench_median "${cat_times[@]}")
b=$(bench_median "${plain_times[@]}")
c=$(bench_median "${tmux_times[@]}")
d=$(bench_median "${ascending_times[@]}")
peak=$(bench_max "${rss[@]}")
echo
echo "$bench_records users + $bench_records users-information records, top count $bench_top;" \
  "median of $bench_repetitions runs:"
echo "  (a) cat of both files    $a s"
echo "  (b) podium > /dev/null   $b s"
echo "  (c) podium in tmux 80x25 $c s"
echo "  (d) podium, ascending    $d s"
bench_ratio "b/a" "$b" "$a" 2.5
bench_ratio "c/b" "$c" "$b" 1.2
bench_ratio "d/b" "$d" "$b" 1.2
awk -v k="$peak" 'BEGIN {
  printf "peak memory of (b) and (d): %d KiB = %.1f MiB   (target at most 16 MiB: %s)\n",
    k, k / 1024, (k <= 16 * 1024) ? "met" : "MISSED"
}'
