#!/usr/bin/env bash
# Runs the README's cron line and systemd units as written, on a demo BBS: only
# the places a SysOp fills in (the program's path, the BBS's directories, the
# user) are replaced by this build's and a scratch directory's. Checks that the
# units pass `systemd-analyze verify` where systemd is installed, that each
# command ends at once with standard input at its end and publishes the
# bulletins, and that a failure's diagnosis reaches the log of the cron line.
# Usage: tests/batch_examples_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
readme=$source_dir/README.md
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The indented block that follows the README line holding `$1`, unindented,
# blank lines inside it kept.
unit_after() {
  awk -v marker="$1" '
    index($0, marker) { found = 1; next }
    !found { next }
    /^    / { started = 1; if (pending) print ""; pending = 0; print substr($0, 5); next }
    /^$/ { if (started) pending = 1; next }
    started { exit }
  ' "$readme"
}

# Puts this test's directories and program where the README has the SysOp's.
localise() {
  sed -e "s|/usr/local/bin/podium|$build/podium|g" -e "s|/bbs/podium|$bbs|g" \
      -e "s|/bbs/logs|$logs|g" -e "s|^User=bbs$|User=$(id -un)|"
}

make_bbs() {
  bbs=$scratch/bbs
  logs=$scratch/logs
  rm -rf "$bbs" "$logs"
  mkdir -p "$bbs" "$logs"
  cp "$source_dir"/examples/demo/* "$bbs"/
  "$build"/tools/bbsgen --dir "$bbs/generated" --users 300 --info 300 --seed 1996 \
    --sysop "DEMO SYSOP" >/dev/null
  mv "$bbs/generated/USERS" "$bbs/generated/USERS.INF" "$bbs"/
  rm -rf "$bbs/generated"
}

bulletins_written() {
  for name in TOPCALL.BLT podium.0 podium.1 podium.2 podium.3; do
    [ -e "$bbs/$name" ] || return 1
  done
}

# Runs `$1` with sh as cron does: no terminal, standard input at its end.
run_unattended() {
  status=0
  local start end
  start=$(date +%s.%N)
  timeout 60 sh -c "$1" </dev/null >"$scratch/out" 2>&1 || status=$?
  end=$(date +%s.%N)
  took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
}

quick() { awk -v t="$took" 'BEGIN { exit !(t < 5) }'; }

# --- the cron line --------------------------------------------------------------
cron_line=$(grep -E '^    [0-9]+ [0-9]+ \* \* \* ' "$readme" | grep -v -e '--html' | head -n 1 |
  sed 's/^    //')
[ -n "$cron_line" ] || fail "no cron line in the README"
# The command is everything after the five time fields.
cron_command=$(echo "$cron_line" | cut -d' ' -f6-)
make_bbs
command=$(echo "$cron_command" | localise)
run_unattended "$command"
[ "$status" -eq 0 ] || fail "the cron line's command exited with $status: $(cat "$scratch/out")"
quick || fail "the cron line's command took $took s: a closing wait waited"
grep -q "Finished! Thanks For The Support!" "$logs/podium.log" ||
  fail "the cron line's log has no closing screen"
bulletins_written || fail "the cron line's run wrote no bulletins"

# A failed run's diagnosis lands in the same log, naming the setting.
sed -i '14s|.*|'"$bbs"'/USER\r|' "$bbs/podium.cfg"
run_unattended "$command"
[ "$status" -eq 53 ] || fail "the cron line with a wrong Users line exited with $status"
quick || fail "the failed cron run took $took s"
grep -qx "podium: 53 File NOT Found: Users (podium.cfg line 14): $bbs/USER: No such file or directory" \
  "$logs/podium.log" || fail "the cron log does not name the Users setting: $(grep podium: "$logs/podium.log")"

# --- the cron line that writes the page into a web server's directory ------------
web_line=$(grep -E '^    [0-9]+ [0-9]+ \* \* \* .*--html' "$readme" | head -n 1 | sed 's/^    //')
[ -n "$web_line" ] || fail "no cron line for the web page in the README"
make_bbs
www=$scratch/www
mkdir -p "$www" "$bbs/gen"
command=$(echo "$web_line" | cut -d' ' -f6- | localise |
  sed -e "s|/var/www/html/bbs|$www|g" -e "s|/bbs/gen|$bbs/gen|g")
run_unattended "$command"
[ "$status" -eq 0 ] || fail "the web cron line's command exited with $status: $(cat "$scratch/out")"
bulletins_written || fail "the web cron line's run wrote no bulletins"
grep -q '<table id="all-time-calls">' "$www/top.html" || fail "the web cron line wrote no page"
grep -q '"format": 1' "$www/top.json" || fail "the web cron line wrote no JSON"
[ -s "$bbs/podium.act" ] || fail "the web cron line kept no activity file beside the history"

# --- the systemd units ----------------------------------------------------------
make_bbs
unit_after '`/etc/systemd/system/podium.service`' | localise >"$scratch/podium.service"
unit_after '`/etc/systemd/system/podium.timer`' | localise >"$scratch/podium.timer"
grep -q '^ExecStart=' "$scratch/podium.service" || fail "no service unit in the README"
grep -q '^OnCalendar=' "$scratch/podium.timer" || fail "no timer unit in the README"
if command -v systemd-analyze >/dev/null 2>&1; then
  systemd-analyze verify "$scratch/podium.service" "$scratch/podium.timer" >"$scratch/verify" 2>&1 ||
    fail "systemd-analyze verify: $(cat "$scratch/verify")"
else
  echo "SKIP: systemd-analyze is not installed; the units were not verified"
fi
# The service's command as systemd runs it: in its working directory, standard
# input /dev/null, standard output appended to the log.
directory=$(sed -n 's/^WorkingDirectory=//p' "$scratch/podium.service")
exec_start=$(sed -n 's/^ExecStart=//p' "$scratch/podium.service")
log=$(sed -n 's/^StandardOutput=append://p' "$scratch/podium.service")
[ -n "$directory" ] && [ -n "$exec_start" ] && [ -n "$log" ] || fail "the service lacks a setting"
run_unattended "cd '$directory' && $exec_start >>'$log'"
[ "$status" -eq 0 ] || fail "the service's command exited with $status: $(cat "$scratch/out")"
quick || fail "the service's command took $took s: a closing wait waited"
grep -q "Finished! Thanks For The Support!" "$log" || fail "the service's log has no closing screen"
bulletins_written || fail "the service's run wrote no bulletins"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "the README's cron line and systemd units run as written"
