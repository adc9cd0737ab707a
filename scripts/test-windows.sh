#!/usr/bin/env bash
# Cross-builds Podium for 64-bit Windows with MinGW-w64 and tests what it built
# under Wine, with no display:
#   1. every layer's unit test program (podium_*_tests.exe);
#   2. the console renderer's tests, which need a console, in an 80x25 tmux
#      terminal, where Wine gives the program one;
#   3. whole runs of podium.exe on the golden test BBSs (made by the Linux bbsgen
#      exactly as tests/bulletin_golden_test.cpp makes them), output redirected
#      so the screens come as plain text: the five bulletins must be byte for
#      byte the expected ones of tests/golden, the heading's time and date
#      masked; the BBS files the Windows bbsgen.exe makes must be the Linux ones;
#   4. a run while another Windows process holds USERS open for writing: 70;
#   5. podium.exe on the console in the tmux terminal: a run to its closing
#      screen (the elapsed time and the "Finished!" line, a wait that Escape
#      ends), Ctrl-C in the closing wait of a run that has published (the wait
#      ends at once, status 0), and the diagnostic dump with its line
#      input (echo, backspace, Enter).
# Usage: scripts/test-windows.sh [build-dir]   (default build-windows)
# PODIUM_JOBS limits the build's parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/install-windows-deps.sh

build=${1:-build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)  # relative to the source tree, or absolute
jobs=${PODIUM_JOBS:-$(nproc 2>/dev/null || echo 2)}
started=$(date +%s)

seconds_since() { echo $(( $(date +%s) - $1 )); }
fail() { echo "FAILED: $*" >&2; exit 1; }

echo "== cross build (MinGW-w64) =="
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DPODIUM_GTEST_SOURCE_DIR=/usr/src/googletest -DPODIUM_TESTS=ON -DPODIUM_WERROR=ON -DPODIUM_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
# The golden BBSs come from the Linux generator, as in the Linux tests.
cmake -S . -B "$build/host" -DPODIUM_BENCHMARKS=OFF >/dev/null
cmake --build "$build/host" -j "$jobs" --target bbsgen >/dev/null
bbsgen="$build/host/tools/bbsgen"
podium_exe="$build/podium.exe"

# Wine with a prefix of its own, no display, no message but the programs' own.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Each terminal gets a tmux server of its own: a server just told to go may
# still hold its socket when the next one starts.
terminals=0
tmux_socket=""
cleanup() {
  for n in $(seq "$terminals"); do
    tmux -S "$build/tmux-$n" kill-server 2>/dev/null || true
    rm -f "$build/tmux-$n"
  done
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

echo "== Wine =="
wine_started=$(date +%s)
timeout 300 wineboot -i >/dev/null 2>&1 || fail "wineboot did not set up $WINEPREFIX"
# Lets the set-up session end, which writes the new prefix's registry: until
# then Wine 8.0's console in a terminal drops a lone Escape key.
timeout 120 wineserver -w || true
echo "prefix ready in $(seconds_since "$wine_started") s ($(wine --version))"

echo "== unit tests under Wine =="
ran=0
skipped=0
for program in "$build"/src/*/podium_*_tests.exe; do
  log="$program.log"
  if ! (cd "$(dirname "$program")" &&
        timeout 600 wine "./$(basename "$program")" --gtest_brief=1 >"$(basename "$log")" 2>&1); then
    cat "$log"
    fail "$program"
  fi
  count=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log")
  skips=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?.*/\1/p' "$log")
  echo "$(basename "$program"): $(( ${count:-0} - ${skips:-0} )) tests passed${skips:+, $skips skipped (no console)}"
  ran=$((ran + ${count:-0}))
  skipped=$((skipped + ${skips:-0}))
done

# Starts a command in a fresh 80x25 terminal, with the Wine settings above.
in_terminal() {
  [ -n "$tmux_socket" ] && { tmux -S "$tmux_socket" kill-server 2>/dev/null || true; }
  terminals=$((terminals + 1))
  tmux_socket="$build/tmux-$terminals"
  tmux -S "$tmux_socket" new-session -d -x 80 -y 25 \
    "export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='$WINEDLLOVERRIDES'; $*"
}
# Waits at most $1 seconds for the file $2 to appear.
wait_for_file() {
  for _ in $(seq $(($1 * 10))); do
    [ -e "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
screen_text() { tmux -S "$tmux_socket" capture-pane -p -t 0; }

echo "== console tests under Wine, in an 80x25 terminal =="
platform_dir="$build/src/platform"
rm -f "$platform_dir/console.log" "$platform_dir/console.status"
in_terminal "cd '$platform_dir' && wine ./podium_platform_tests.exe --gtest_filter='ConsoleRenderer*' \
  --gtest_brief=1 >console.log 2>&1; echo \$? >console.status"
wait_for_file 120 "$platform_dir/console.status" || fail "console tests did not end"
console_count=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$platform_dir/console.log")
if [ "$(cat "$platform_dir/console.status")" != 0 ] || grep -q SKIPPED "$platform_dir/console.log" ||
   [ "${console_count:-0}" -ne "$skipped" ]; then
  cat "$platform_dir/console.log"
  fail "console tests"
fi
echo "podium_platform_tests.exe (console): $console_count tests passed"
ran=$((ran + console_count - skipped))

echo "== whole runs under Wine: bulletins against tests/golden =="
heading='At [0-9]{2}:[0-9]{2} On [0-9]{2}-[0-9]{2}-[0-9]{4}'
cases=(
  "typical|--users 300 --seed 7 --top 10"
  "extremes|--users 400 --seed 11 --extremes --top 12.5"
  "few_users|--users 3 --seed 3 --top 50"
)
compared=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  options=${entry#*|}
  bbs="$build/golden/$name"
  rm -rf "$bbs" "$bbs.exe-made"
  # shellcheck disable=SC2086
  "$bbsgen" --dir "$bbs" $options >/dev/null
  # The generator built for Windows makes the very same BBS.
  # shellcheck disable=SC2086
  timeout 120 wine "$build/tools/bbsgen.exe" --dir "$bbs.exe-made" $options >/dev/null
  diff -r "$bbs" "$bbs.exe-made" >/dev/null || fail "$name: bbsgen.exe made another BBS"
  rm -rf "$bbs.exe-made"
  # `yes` keeps a key pending, so the closing waits end at once.
  status=0
  (cd "$bbs" && { yes 2>/dev/null || true; } | timeout 120 wine "$podium_exe" >console.txt 2>&1) ||
    status=$?
  [ "$status" -eq 0 ] || { cat "$bbs/console.txt"; fail "$name: podium.exe ended with status $status"; }
  grep -q 'Finished! Thanks For The Support!' "$bbs/console.txt" || fail "$name: no closing screen"
  if LC_ALL=C grep -q $'\x1b' "$bbs/console.txt"; then
    fail "$name: control sequences in the redirected output"
  fi
  for bulletin in PODIUM.BLT podium.0 podium.1 podium.2 podium.3; do
    actual="$bbs/$bulletin"
    if [ "$bulletin" = PODIUM.BLT ]; then
      LC_ALL=C sed -n 3p "$actual" | LC_ALL=C grep -Eq "$heading"$'\r$' ||
        fail "$name: no time and date in the heading line"
      LC_ALL=C sed -E "3s/$heading\r\$/At hh:mm On mm-dd-yyyy\r/" "$actual" >"$actual.masked"
      actual="$actual.masked"
    fi
    cmp "$actual" "tests/golden/$name/$bulletin" || fail "$name/$bulletin differs from tests/golden"
    compared=$((compared + 1))
  done
  echo "$name: 5 bulletins byte-identical to tests/golden/$name"
done

echo "== a node holding USERS open under Wine =="
# Wine's own cmd.exe plays the node: its redirection keeps USERS open for writing
# while `pause` waits for a key on a fifo, until this script closes the fifo.
held="$build/golden/held"
rm -rf "$held"
cp -r "$build/golden/typical" "$held"
rm -f "$held/PODIUM.BLT" "$held"/podium.[0-3]
length=$(stat -c %s "$held/USERS")
mkfifo "$held/node.keys"
(cd "$held" && timeout 120 wine cmd /c "pause >> USERS" <node.keys >/dev/null 2>&1) &
holder=$!
exec 3>"$held/node.keys"
# The node has the file open once its prompt has landed in it.
for _ in $(seq 300); do
  [ "$(stat -c %s "$held/USERS")" -gt "$length" ] && break
  sleep 0.1
done
[ "$(stat -c %s "$held/USERS")" -gt "$length" ] || fail "held: the node did not open USERS"
status=0
(cd "$held" && { yes 2>/dev/null || true; } | timeout 120 wine "$podium_exe" >console.txt 2>&1) ||
  status=$?
exec 3>&-
wait "$holder" || true
[ "$status" -eq 70 ] || { cat "$held/console.txt"; fail "held: podium.exe ended with $status, not 70"; }
grep -qF 'Operator: SAM SYSOP - This Program Can ONLY Be Ran If ALL NODES Are Down!' \
  "$held/console.txt" || fail "held: no operator message"
ls "$held"/podium.[0-3] "$held/PODIUM.BLT" >/dev/null 2>&1 && fail "held: bulletins were written"
echo "USERS held open for writing by another Windows process: exit status 70, operator message, no bulletin"

echo "== podium.exe on the console under Wine, in an 80x25 terminal =="
bbs="$build/golden/typical"
# Waits at most $1 seconds for the terminal to show the text $2, then until two
# looks a moment apart agree: a look can come while the console is still
# drawing the screen that holds the text.
wait_for_screen() {
  local again
  for _ in $(seq $(($1 * 10))); do
    closing=$(screen_text 2>/dev/null || true)
    if grep -qF -- "$2" <<<"$closing"; then
      for _ in $(seq 50); do
        sleep 0.2
        again=$(screen_text 2>/dev/null || true)
        [ "$again" == "$closing" ] && return 0
        closing=$again
      done
      return 0
    fi
    sleep 0.1
  done
  echo "$closing"
  return 1
}
row() { sed -n "$1p" <<<"$closing"; }

rm -f "$bbs/PODIUM.BLT" "$bbs"/podium.[0-3] "$bbs/console.status"
in_terminal "cd '$bbs' && wine '$podium_exe'; echo \$? >console.status; sleep 600"
wait_for_screen 30 'Finished! Thanks For The Support!' || fail "console: no closing screen"
[[ "$(row 10)" == "  Total Time Elapsed: "*" Seconds"* ]] || { echo "$closing"; fail "console: no elapsed time at row 10"; }
[[ "$(row 19)" == "  Finished! Thanks For The Support! - Press A Key Or Wait . . ."* ]] ||
  { echo "$closing"; fail "console: no closing line at row 19"; }
# Escape ends the 10-second wait: the run must be over well before the wait would be.
tmux -S "$tmux_socket" send-keys -t 0 Escape
wait_for_file 4 "$bbs/console.status" || fail "console: the closing wait did not end at a key"
[ "$(cat "$bbs/console.status")" = 0 ] || fail "console: exit status $(cat "$bbs/console.status")"
for bulletin in podium.0 podium.1 podium.2 podium.3; do
  cmp "$bbs/$bulletin" "tests/golden/typical/$bulletin" || fail "console run: $bulletin differs"
done
echo "closing screen shown at rows 10 and 19, its wait ended by Escape, bulletins as expected"

# Ctrl-C asks the run to end, as SIGINT does on Linux. In the closing wait the
# bulletins are published already: the wait ends at once and the status is the
# run's own, 0.
rm -f "$bbs/console.status"
in_terminal "cd '$bbs' && wine '$podium_exe'; echo \$? >console.status; sleep 600"
wait_for_screen 30 'Finished! Thanks For The Support!' || fail "console: no closing screen"
tmux -S "$tmux_socket" send-keys -t 0 C-c
wait_for_file 4 "$bbs/console.status" || fail "console: Ctrl-C did not end the closing wait"
[ "$(cat "$bbs/console.status")" = 0 ] || fail "console: Ctrl-C after publishing gave status $(cat "$bbs/console.status")"
echo "Ctrl-C ended the closing wait at once with 0"

# The diagnostic dump's prompt: a line typed with echo, ended by Enter.
rm -f "$bbs/console.status"
in_terminal "cd '$bbs' && wine '$podium_exe' DEBUG; echo \$? >console.status; sleep 600"
wait_for_screen 30 'Info           : USERS.INF' || fail "console: no diagnostic dump"
tmux -S "$tmux_socket" send-keys -t 0 'okx' BSpace
wait_for_screen 5 '? ok' || fail "console: typed line not echoed"
grep -qF '? okx' <<<"$closing" && fail "console: backspace did not take back a key"
tmux -S "$tmux_socket" send-keys -t 0 Enter
wait_for_file 10 "$bbs/console.status" || fail "console: the dump did not end at Enter"
[ "$(cat "$bbs/console.status")" = 0 ] || fail "console: dump exit status $(cat "$bbs/console.status")"
echo "diagnostic dump shown, its line input echoed and ended by Enter"

echo "== Windows: $ran tests passed under Wine, $compared bulletins byte-identical, $(seconds_since "$started") s =="
