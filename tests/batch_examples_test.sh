#!/usr/bin/env bash
# Runs the README's crontab lines and systemd units, and the example files the
# package ships (examples/batch/), as written, on a demo BBS: only the places a
# SysOp fills in (the BBS's directories, the user) are replaced by a scratch
# directory's, and the directory cron or systemd finds `podium` in by this
# build's. Checks that the units pass `systemd-analyze verify` where systemd is
# installed, that the shipped files say what the README says, that each command
# ends at once with standard input at its end, prints nothing on a good night
# (cron mails nothing) and publishes, and that a failure prints one line and
# lands in the dated log.
# Usage: tests/batch_examples_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
readme=$source_dir/README.md
examples=$source_dir/examples/batch
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The indented block that follows the README line holding `$1`, unindented,
# blank lines inside it kept.
block_after() {
  awk -v marker="$1" '
    index($0, marker) { found = 1; next }
    !found { next }
    /^    / { started = 1; if (pending) print ""; pending = 0; print substr($0, 5); next }
    /^$/ { if (started) pending = 1; next }
    started { exit }
  ' "$readme"
}

bbs=$scratch/bbs
logs=$scratch/logs

# This build's podium where an install puts it, for cron's PATH and systemd.
bin=$scratch/bin
mkdir "$bin"
ln -s "$build/podium" "$bin/podium"

# Puts this test's directories and program where the README has the SysOp's.
localise() {
  sed -e "s|^PATH=/usr/local/bin:|PATH=$bin:|" -e "s|^ExecStart=podium |ExecStart=$bin/podium |" \
      -e "s|/bbs/podium|$bbs|g" -e "s|/bbs/logs|$logs|g" -e "s|/bbs/gen|$bbs/gen|g" \
      -e "s|/var/www/html/bbs|$bbs/www|g" \
      -e "s|^User=bbs$|User=$(id -un)|"
}

make_bbs() {
  rm -rf "$bbs" "$logs"
  mkdir -p "$bbs/gen" "$bbs/www" "$logs"
  cp "$source_dir"/examples/demo/* "$bbs"/
  "$build"/tools/bbsgen --dir "$bbs/generated" --users 300 --info 300 --seed 1996 \
    --sysop "DEMO SYSOP" >/dev/null
  mv "$bbs/generated/USERS" "$bbs/generated/USERS.INF" "$bbs"/
  rm -rf "$bbs/generated"
}

bulletins_written() {
  for name in TOPCALL.BLT podium.0 podium.1 podium.2 podium.3 "$@"; do
    [ -e "$bbs/$name" ] || return 1
  done
}

# Runs `$2` with sh as cron does: no terminal, standard input at its end, only
# the environment cron gives a job, with PATH `$1`. What it prints is what cron
# would mail.
run_as_cron() {
  status=0
  local start end
  start=$(date +%s.%N)
  timeout 60 env -i HOME="$HOME" LOGNAME="$(id -un)" SHELL=/bin/sh PATH="$1" sh -c "$2" \
    </dev/null >"$scratch/mail" 2>&1 || status=$?
  end=$(date +%s.%N)
  took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
}

quick() { awk -v t="$took" 'BEGIN { exit !(t < 5) }'; }

dated='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2} podium: '

# A good night: nothing mailed, a dated summary in the log, the bulletins out.
check_good_night() {  # NAME PATH COMMAND [PERIOD BULLETINS...]
  local name=$1 path=$2 command=$3
  shift 3
  run_as_cron "$path" "$command"
  [ "$status" -eq 0 ] || fail "$name exited with $status: $(cat "$scratch/mail")"
  quick || fail "$name took $took s: a closing wait waited"
  [ ! -s "$scratch/mail" ] || fail "$name printed (cron would mail it): $(head -c 300 "$scratch/mail")"
  grep -Eq "${dated}wrote " "$logs/podium.log" || fail "$name's log has no dated summary"
  bulletins_written "$@" || fail "$name wrote no bulletins"
}

# --- the crontab lines ----------------------------------------------------------
cron_path=$(grep -E '^    PATH=' "$readme" | head -n 1 | sed 's/^    //' | localise | cut -d= -f2-)
[ -n "$cron_path" ] || fail "no PATH line in the README's crontab"
case ":$cron_path:" in
  *:/usr/bin:*) ;;
  *) fail "the crontab's PATH does not hold /usr/bin, where the package puts podium" ;;
esac
mapfile -t cron_lines < <(grep -E '^    [0-9]+ [0-9]+ \* \* \* ' "$readme" | sed 's/^    //')
[ "${#cron_lines[@]}" -ge 2 ] || fail "the README shows no crontab line with the periods"
periods_shown=0
web_shown=0
for line in "${cron_lines[@]}"; do
  # The command is everything after the five time fields.
  command=$(echo "$line" | cut -d' ' -f6- | localise)
  echo "$command" | grep -q -- '--quiet --log ' || fail "a crontab line is not quiet with a log: $line"
  make_bbs
  if echo "$command" | grep -q -- '--week'; then
    periods_shown=1
    check_good_night "the crontab line with the periods" "$cron_path" "$command" \
      gen/WEEK gen/WEEK.3 gen/MONTH gen/YEAR.0
  else
    check_good_night "the crontab line" "$cron_path" "$command"
  fi
  if echo "$command" | grep -q -- '--html'; then
    web_shown=1
    grep -q '<table id="all-time-calls">' "$bbs/www/top.html" || fail "the web crontab line wrote no page"
    grep -q '"format": 1' "$bbs/www/top.json" || fail "the web crontab line wrote no JSON"
    [ -s "$bbs/podium.act" ] || fail "the web crontab line kept no activity file beside the history"
  fi
  # cron's own PATH finds only a package's podium: without the crontab's PATH
  # this build's copy, where cmake --install puts it, is not found.
  run_as_cron /usr/bin:/bin "$command"
  if [ ! -x /usr/bin/podium ]; then
    [ "$status" -eq 127 ] || fail "without the crontab's PATH the line found a podium ($status)"
  fi
done
[ "$periods_shown" -eq 1 ] || fail "no crontab line shows --week, --month and --year"
[ "$web_shown" -eq 1 ] || fail "no crontab line writes the web page"

# A failed night after a good one mails its one line, which the log keeps too,
# dated.
make_bbs
command=$(echo "${cron_lines[0]}" | cut -d' ' -f6- | localise)
check_good_night "the crontab line" "$cron_path" "$command"
sed -i '14s|.*|'"$bbs"'/USER\r|' "$bbs/podium.cfg"
run_as_cron "$cron_path" "$command"
[ "$status" -eq 53 ] || fail "the crontab line with a wrong Users line exited with $status"
quick || fail "the failed cron run took $took s"
expected="podium: 53 File NOT Found: Users (podium.cfg line 14): $bbs/USER: No such file or directory"
[ "$(cat "$scratch/mail")" = "$expected" ] || fail "the failed night mailed: $(cat "$scratch/mail")"
grep -Eq "${dated}53 File NOT Found: Users \\(podium.cfg line 14\\)" "$logs/podium.log" ||
  fail "the log does not keep the failure: $(cat "$logs/podium.log")"

# --- the shipped cron file: the README's first line, with the user named ------
file_line=$(grep -E '^[0-9]+ [0-9]+ \* \* \* ' "$examples/podium.cron")
[ "$(echo "$file_line" | cut -d' ' -f6)" = bbs ] || fail "podium.cron names no user: $file_line"
[ "$(echo "$file_line" | cut -d' ' -f1-5,7-)" = "${cron_lines[0]}" ] ||
  fail "podium.cron differs from the README's line: $file_line"
[ "$(grep -E '^PATH=' "$examples/podium.cron")" = "$(grep -E '^    PATH=' "$readme" | head -n 1 | sed 's/^    //')" ] ||
  fail "podium.cron's PATH differs from the README's"

# --- the systemd units ----------------------------------------------------------
for unit in podium.service podium.timer; do
  block_after "\`/etc/systemd/system/$unit\`" >"$scratch/readme.$unit"
  grep -v '^#' "$examples/$unit" >"$scratch/shipped.$unit"
  cmp -s "$scratch/readme.$unit" "$scratch/shipped.$unit" ||
    fail "examples/batch/$unit differs from the README's: $(diff "$scratch/readme.$unit" "$scratch/shipped.$unit")"
done
make_bbs
localise <"$examples/podium.service" >"$scratch/podium.service"
localise <"$examples/podium.timer" >"$scratch/podium.timer"
grep -q '^ExecStart=' "$scratch/podium.service" || fail "no service unit"
grep -q '^OnCalendar=' "$scratch/podium.timer" || fail "no timer unit"
if command -v systemd-analyze >/dev/null 2>&1; then
  systemd-analyze verify "$scratch/podium.service" "$scratch/podium.timer" >"$scratch/verify" 2>&1 ||
    fail "systemd-analyze verify: $(cat "$scratch/verify")"
else
  echo "SKIP: systemd-analyze is not installed; the units were not verified"
fi
# The service's command as systemd runs it: in its working directory, standard
# input /dev/null, what it prints going to the journal.
directory=$(sed -n 's/^WorkingDirectory=//p' "$scratch/podium.service")
exec_start=$(sed -n 's/^ExecStart=//p' "$scratch/podium.service")
[ -n "$directory" ] && [ -n "$exec_start" ] || fail "the service lacks a setting"
check_good_night "the service's command" /usr/bin:/bin "cd '$directory' && $exec_start"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "the README's crontab lines and systemd units, and the shipped ones, run as written"
