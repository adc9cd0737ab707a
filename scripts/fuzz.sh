#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz/), makes their seed corpora with
# bbsgen, and runs each target for a bounded time. Fails when any target finds a
# crash, a sanitizer report, a broken promise, a timeout or an out-of-memory; the
# input that did it is kept in build-fuzz/findings/.
#
# Usage: scripts/fuzz.sh [seconds-per-target] [targets at once]   (defaults 60, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
parallel=${2:-1}
build=build-fuzz

bash scripts/install-clang.sh
CXX=clang++ cmake -S . -B "$build" -DPODIUM_FUZZ=ON -DPODIUM_BENCHMARKS=OFF -DPODIUM_WERROR=ON \
  >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzzers bbsgen

bash fuzz/make_seeds.sh "$build/tools/bbsgen" "$build/seeds"
mkdir -p "$build/corpus" "$build/findings" "$build/logs"

# Longest input per target: a few records of each file keep one run of the
# whole program within milliseconds.
declare -A max_len=(
  [text_line_fuzzer]=4096
  [number_item_fuzzer]=4096
  [text_to_number_fuzzer]=256
  [users_record_fuzzer]=4096
  [info_file_fuzzer]=4096
  [whole_run_fuzzer]=6144
  [history_file_fuzzer]=4096
)

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_target() {
  local target=$1
  mkdir -p "$build/corpus/$target"
  local status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$build/corpus/$target" "$build/seeds/$target" >"$build/logs/$target.log" 2>&1 || status=$?
  echo "$status" >"$build/logs/$target.status"
}

targets=()
for source in fuzz/*_fuzzer.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
[ "${#targets[@]}" -eq "${#max_len[@]}" ] || { echo "fuzz.sh: a target has no max_len" >&2; exit 1; }

echo "== fuzzing ${#targets[@]} targets for ${seconds} s each, ${parallel} at once =="
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
for target in "${targets[@]}"; do
  log=$build/logs/$target.log
  status=$(cat "$build/logs/$target.status")
  done_line=$(grep -a -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  runs=$(grep -a -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' || true)
  printf '%-24s status %s, %s executions; %s\n' "$target" "$status" "${runs:-?}" "${done_line:-no DONE line}"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "---- $log (last 40 lines) ----"
    tail -40 "$log"
  fi
done
[ "$failed" -eq 0 ] || { echo "fuzzing found something: see $build/findings/ and $build/logs/" >&2; exit 1; }
echo "no findings"
