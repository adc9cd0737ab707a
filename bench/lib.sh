# Shared by the whole-run benchmarks (end_to_end.sh, terminal_speed.sh); sourced,
# never run. Builds podium and bbsgen in a build directory of their own, makes
# big generated BBSes in a scratch directory that is removed on exit, and times
# runs with microsecond wall clocks (bash's EPOCHREALTIME) and GNU time for the
# peak memory.
#
# Every run of podium gets `yes` on standard input: the closing waits then end
# at the first poll, so a run's time is its work, not its ten-second prompts.

set -euo pipefail

bench_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_build=${PODIUM_BENCH_BUILD:-$bench_source/build-bench}
bench_podium=$bench_build/podium
bench_scratch=
bench_tmux_socket=
bench_tmux_conf=

# Users and users-information records of every generated BBS, and its top count.
bench_records=${PODIUM_BENCH_RECORDS:-1000000}
bench_top=50
# Timed repetitions of each measurement; the median is reported.
bench_repetitions=${PODIUM_BENCH_REPETITIONS:-7}

bench_cleanup() {
  if [ -n "$bench_tmux_socket" ]; then
    tmux -L "$bench_tmux_socket" kill-server 2>/dev/null || true
    # A server that ended with its last session may leave its socket behind.
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$bench_tmux_socket"
  fi
  if [ -n "$bench_scratch" ]; then
    rm -rf "$bench_scratch"
  fi
}
trap bench_cleanup EXIT
trap 'exit 130' INT TERM

bench_need() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "${0##*/}: needs $tool (scripts/install-deps.sh installs it)" >&2
      exit 2
    fi
  done
  if [ ! -x /usr/bin/time ]; then
    echo "${0##*/}: needs GNU time as /usr/bin/time (apt-get install -y time)" >&2
    exit 2
  fi
}

# Release build of the program and the generator, in a directory of its own so
# it never disturbs anyone's debug build.
# The build's output is shown only when it fails.
# Sets faketime_library to libfaketime's path; exits 2 when it is not installed.
bench_need_faketime() {
  faketime_library=
  local candidate
  for candidate in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
    /usr/lib/faketime/libfaketime.so.1 /usr/lib64/faketime/libfaketime.so.1; do
    if [ -e "$candidate" ]; then
      faketime_library=$candidate
      return
    fi
  done
  echo "${0##*/}: needs libfaketime (Debian package faketime)" >&2
  exit 2
}

bench_build_programs() {
  local log
  log=$(mktemp)
  if ! { cmake -S "$bench_source" -B "$bench_build" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$bench_build" -j8 --target podium bbsgen; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "${0##*/}: building podium and bbsgen in $bench_build failed" >&2
    exit 1
  fi
  rm -f "$log"
}

# A private scratch directory, below $1 when given (default /tmp). The BBSes in
# it take about 550 MB each.
bench_make_scratch() {
  local parent=${1:-${TMPDIR:-/tmp}}
  case "$parent" in
    "$bench_source" | "$bench_source"/*)
      echo "${0##*/}: the scratch directory must be outside the source tree" >&2
      exit 2
      ;;
  esac
  mkdir -p "$parent"
  bench_scratch=$(mktemp -d "$parent/podium-bench.XXXXXX")
}

# bench_make_bbs DIR [--ascending]: a generated BBS of the benchmark's size.
bench_make_bbs() {
  bench_make_bbs_of "$bench_records" "$@"
}

# bench_make_bbs_of RECORDS DIR [--ascending]: the same with RECORDS of each file.
bench_make_bbs_of() {
  local records=$1 dir=$2
  shift 2
  "$bench_build/tools/bbsgen" --dir "$dir" --users "$records" --info "$records" \
    --top "$bench_top" --seed 5 "$@" >/dev/null
}

# Reads the big files once more so every timed run finds them in the page cache.
bench_warm() {
  local dir
  for dir in "$@"; do
    cat "$dir/USERS" "$dir/USERS.INF" >/dev/null
  done
}

bench_now() { echo "$EPOCHREALTIME"; }
bench_elapsed() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.4f\n", e - s }'; }

# Sets bench_seconds to the wall time of cat of DIR's two files to /dev/null.
bench_time_cat() {
  local start end
  start=$(bench_now)
  cat "$1/USERS" "$1/USERS.INF" >/dev/null
  end=$(bench_now)
  bench_seconds=$(bench_elapsed "$start" "$end")
}

# bench_time_podium DIR [ARGUMENT...]: sets bench_seconds and bench_rss_kib for
# podium run in DIR with the arguments and standard output to /dev/null (the
# plain-text observer: no terminal).
# bench_podium_prefix: words put before podium in bench_time_podium (such as
# `env VAR=...`, which execs it, so time and memory are still podium's own).
bench_podium_prefix=()
bench_time_podium() {
  local dir=$1 start end
  shift
  start=$(bench_now)
  # `yes` feeds standard input through a process substitution, so its end by
  # SIGPIPE is no failure of the run; podium's own status is checked.
  (cd "$dir" && /usr/bin/time -f %M -o "$bench_scratch/rss" "${bench_podium_prefix[@]}" \
    "$bench_podium" "$@" >/dev/null 2>/dev/null < <(yes))
  end=$(bench_now)
  bench_seconds=$(bench_elapsed "$start" "$end")
  bench_rss_kib=$(tail -n 1 "$bench_scratch/rss")
}

# Sets bench_seconds for podium run in DIR with standard output to a file in
# the scratch directory (the plain-text observer writing its screens there).
bench_time_podium_to_file() {
  local dir=$1 start end
  start=$(bench_now)
  (cd "$dir" && "$bench_podium" >"$bench_scratch/screens.txt" 2>/dev/null < <(yes))
  end=$(bench_now)
  bench_seconds=$(bench_elapsed "$start" "$end")
}

# A private tmux server with no status line, so a pane is the whole 80x25
# terminal; UTF-8 as a SysOp's terminal today would be.
bench_tmux_start() {
  bench_tmux_socket=podium-bench-$$
  bench_tmux_conf=$bench_scratch/tmux.conf
  echo "set -g status off" >"$bench_tmux_conf"
}

# Sets bench_seconds to the time of podium in DIR inside an 80x25 tmux pane, whose
# terminal is its standard output, so the real renderer draws every frame. The
# clock is read inside the pane, just around the run.
bench_time_podium_in_tmux() {
  local dir=$1 result=$bench_scratch/tmux-result waited=0
  rm -f "$result" "$result.new"
  local script="cd '$dir' || exit 99; s=\$EPOCHREALTIME; yes | '$bench_podium'; e=\$EPOCHREALTIME;"
  script+=" echo \"\$s \$e\" > '$result.new'; mv '$result.new' '$result'"
  LC_ALL=C.UTF-8 tmux -u -L "$bench_tmux_socket" -f "$bench_tmux_conf" \
    new-session -d -x 80 -y 25 bash -c "$script"
  until [ -f "$result" ]; do
    sleep 0.05
    waited=$((waited + 1))
    if [ "$waited" -gt 6000 ]; then
      echo "${0##*/}: podium in tmux did not finish within 5 minutes" >&2
      exit 1
    fi
  done
  local start end
  read -r start end <"$result"
  bench_seconds=$(bench_elapsed "$start" "$end")
}

# The median of the numbers given.
bench_median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bench_max() {
  printf '%s\n' "$@" | sort -g | tail -n 1
}

# bench_ratio NAME NUMERATOR DENOMINATOR LIMIT: prints the ratio and whether it
# keeps within the limit; counts a miss in bench_missed.
bench_missed=0
bench_ratio() {
  local verdict
  verdict=$(awk -v a="$2" -v b="$3" -v limit="$4" 'BEGIN { print (a / b <= limit) ? "met" : "MISSED" }')
  awk -v n="$1" -v a="$2" -v b="$3" -v limit="$4" -v v="$verdict" 'BEGIN {
    printf "%-22s %7.2f   (target at most %s: %s)\n", n, a / b, limit, v
  }'
  if [ "$verdict" != met ]; then
    bench_missed=$((bench_missed + 1))
  fi
}

# bench_peak NAME KIB LIMIT_MIB: prints a peak memory and whether it stays below
# the limit; counts a miss in bench_missed.
bench_peak() {
  local verdict
  verdict=$(awk -v k="$2" -v limit="$3" 'BEGIN { print (k < limit * 1024) ? "met" : "MISSED" }')
  awk -v n="$1" -v k="$2" -v limit="$3" -v v="$verdict" 'BEGIN {
    printf "%-22s %7.1f MiB (%d KiB)   (target below %s MiB: %s)\n", n, k / 1024, k, limit, v
  }'
  if [ "$verdict" != met ]; then
    bench_missed=$((bench_missed + 1))
  fi
}
