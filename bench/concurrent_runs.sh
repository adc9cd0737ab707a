#!/usr/bin/env bash
# Pairs of real runs started together on one big BBS, each run of a pair with a
# clock of its own (libfaketime, an hour apart, so the combined bulletins'
# headings say which run wrote them), with --week and --month besides the five.
# Before each pair one user's call count changes, so every pair's bulletins
# differ from the last pair's. After each pair:
#   - each run ended 0, or 75 with the one line "another run is publishing these
#     bulletins"; never anything else (53 was what a lost temporary gave);
#   - the three combined bulletins carry one hour, that of a run that ended 0;
#   - the topic files are this pair's input's: a run alone afterwards (with a
#     clock of its own) leaves every one of them byte for byte as it was;
#   - no temporary or kept file is left beside any output.
# Prints the counts and exits 1 at the first pair that breaks a rule. Not run in
# CI: 50 pairs of 200,000 users take about 4 s here (a run alone about 0.02 s).
#
# Usage: bench/concurrent_runs.sh [build-dir] [pairs] [users]
#   (defaults: build, 50, 200000; the build needs podium and tools/bbsgen)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
pairs=${2:-50}
users=${3:-200000}
podium=$build/podium
bbsgen=$build/tools/bbsgen
faketime=""
for dir in /usr/lib/x86_64-linux-gnu/faketime /usr/lib/aarch64-linux-gnu/faketime /usr/lib/faketime; do
  [ -f "$dir/libfaketime.so.1" ] && faketime=$dir/libfaketime.so.1 && break
done
[ -n "$faketime" ] || { echo "needs libfaketime (Debian package faketime)" >&2; exit 2; }
[ -x "$podium" ] && [ -x "$bbsgen" ] || { echo "build podium and bbsgen in $build first" >&2; exit 2; }

scratch=$(mktemp -d /tmp/podium-concurrent-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
bbs=$scratch/bbs
"$bbsgen" --dir "$bbs" --users "$users" --info "$users" >/dev/null
periods=(--week=WEEK.BLT --month=MONTH.BLT)
combined=(PODIUM.BLT WEEK.BLT MONTH.BLT)
topics=()
for name in podium WEEK.BLT MONTH.BLT; do
  for t in 0 1 2 3; do topics+=("$name.$t"); done
done
another='another run is publishing these bulletins'

# Runs podium with its clock at hour $1 of one day; standard error to $2.
run_at() {
  (cd "$bbs" && env LD_PRELOAD="$faketime" FAKETIME="@2027-01-06 0$1:00:00" DONT_FAKE_MONOTONIC=1 \
    "$podium" "${periods[@]}" </dev/zero >/dev/null 2>"$2")
}
fail() { echo "pair $pair: $*" >&2; exit 1; }

zero=0 refused=0 other=0
started=$(date +%s.%N)
for pair in $(seq 1 "$pairs"); do
  # One user calls more: the times-on counter's high byte (offset 109) of record $pair.
  printf "\\x$(printf %02x $(( (pair % 200) + 16 )))" |
    dd of="$bbs/USERS" bs=1 seek=$(( (pair % users) * 400 + 109 )) conv=notrunc status=none
  run_at 1 "$scratch/err1" & first=$!
  run_at 2 "$scratch/err2" & second=$!
  status1=0; wait "$first" || status1=$?
  status2=0; wait "$second" || status2=$?
  hours=()
  for run in 1 2; do
    status=$([ "$run" = 1 ] && echo "$status1" || echo "$status2")
    errors=$(cat "$scratch/err$run")
    if [ "$status" = 0 ]; then
      zero=$((zero + 1)); hours+=("0$run")
    elif [ "$status" = 75 ] && [ "$(wc -l <"$scratch/err$run")" = 1 ] &&
         [[ "$errors" == "podium: 75 Path/File Access Error: Bull (podium.cfg line 20): "*": $another" ]]; then
      refused=$((refused + 1))
    else
      other=$((other + 1)); fail "run $run ended $status: $errors"
    fi
  done
  [ "${#hours[@]}" -gt 0 ] || fail "neither run published"
  hour=$(sed -n 's/.*Last Processed At \([0-9][0-9]\):.*/\1/p' "$bbs/PODIUM.BLT")
  [[ " ${hours[*]} " == *" $hour "* ]] || fail "PODIUM.BLT is of hour $hour, not of a run that ended 0"
  for name in "${combined[@]}"; do
    grep -aq "Last Processed At $hour:" "$bbs/$name" || fail "$name is not of the same run as PODIUM.BLT"
  done
  leftovers=$(cd "$bbs" && ls -A | grep -F .podium- | grep -v '\.podium-lock$' || true)
  [ -z "$leftovers" ] || fail "left beside the outputs: $leftovers"
  (cd "$bbs" && sha256sum "${topics[@]}") >"$scratch/topics"
  run_at 3 "$scratch/err3" || fail "the run alone ended $?: $(cat "$scratch/err3")"
  (cd "$bbs" && sha256sum --quiet -c "$scratch/topics") || fail "a topic file was not this input's"
  leftovers=$(cd "$bbs" && ls -A | grep -F .podium- | grep -v '\.podium-lock$' || true)
  [ -z "$leftovers" ] || fail "left after the later run: $leftovers"
done
elapsed=$(echo "$(date +%s.%N) - $started" | bc)
echo "$pairs pairs on $users users: $zero runs ended 0, $refused ended 75 ($another), $other otherwise; every pair's bulletins one run's, nothing left beside them; ${elapsed%.*} s"
