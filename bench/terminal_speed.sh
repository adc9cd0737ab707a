#!/usr/bin/env bash
# What drawing on a real terminal costs a big run: the same run of 1,000,000
# users and 1,000,000 users-information records (top count 50), once inside an
# 80x25 tmux pane (the terminal renderer) and once with standard output to
# /dev/null, several times over; prints the medians and their ratio (target at
# most 1.2).
#
# Usage: bench/terminal_speed.sh [scratch-dir]   (default $TMPDIR or /tmp; about
#        550 MB, removed at the end)   PODIUM_BENCH_REPETITIONS=n sets the repetitions (7).
source "$(dirname "$0")/lib.sh"

bench_need cmake tmux awk
bench_build_programs
bench_make_scratch "${1:-}"
bbs=$bench_scratch/bbs
bench_make_bbs "$bbs"
bench_warm "$bbs" "$bbs"
bench_tmux_start

tmux_times=()
plain_times=()
for ((run = 1; run <= bench_repetitions; run++)); do
  bench_time_podium_in_tmux "$bbs"
  tmux_times+=("$bench_seconds")
  bench_time_podium "$bbs"
  plain_times+=("$bench_seconds")
  echo "run $run: tmux ${tmux_times[-1]} s, /dev/null ${plain_times[-1]} s"
done

terminal=$(bench_median "${tmux_times[@]}")
plain=$(bench_median "${plain_times[@]}")
echo
echo "median of $bench_repetitions runs: in tmux 80x25 $terminal s, to /dev/null $plain s"
bench_ratio "tmux/null" "$terminal" "$plain" 1.2
