#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks that what a SysOp gets works:
# the files are where the man pages and README say, the installed programs run,
# and (where dpkg-deb exists) the Debian package holds the same files. Then runs
# the README's Install and Uninstall steps as written, both ways, in scratch
# build directories: into a scratch prefix for /usr/local, and, as root, the
# package with apt-get, whose installed podium runs the README's crontab line.
# Each way must leave no Podium file behind.
# Usage: tests/install_test.sh BUILD_DIR PREFIX   (PREFIX is emptied first)
set -euo pipefail

build=$(cd "$1" && pwd)
prefix=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
installed_package=0
# A package this test installed goes again, whatever failed.
trap '[ "$installed_package" -eq 0 ] || apt-get remove -y podium >/dev/null 2>&1; rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
prefix=$(cd "$prefix" && pwd)

# --- the installed files ----------------------------------------------------
expected=(bin/podium bin/bullview share/man/man1/podium.1.gz share/man/man1/bullview.1.gz
          share/doc/podium/README.md share/doc/podium/copyright
          share/doc/podium/changelog.Debian.gz)
for f in "$source_dir"/examples/demo/* "$source_dir"/examples/batch/*; do
  [ -f "$f" ] && expected+=("share/doc/podium/examples/$(basename "$f")")
done
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
for program in podium bullview; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
# Only the two programs: the generator and the test helpers stay in the build.
extra=$(cd "$prefix/bin" && ls | grep -vx -e podium -e bullview || true)
[ -z "$extra" ] || fail "unexpected programs installed: $extra"

# Runs a program with no input and a time limit, in an empty directory, keeping
# its exit status in $status and its output in $scratch/out and $scratch/err.
run() {
  status=0
  (cd "$scratch/run" && timeout 30 "$@" </dev/null >"$scratch/out" 2>"$scratch/err") || status=$?
}
mkdir "$scratch/run"

# --- podium -----------------------------------------------------------------
run "$prefix/bin/podium" --version
[ "$status" -eq 0 ] || fail "podium --version exited with $status"
grep -q '^Podium Version 3\.0 (.*)$' "$scratch/out" || fail "podium --version printed: $(cat "$scratch/out")"

# --help must not need podium.cfg: the directory it runs in has none, and it
# must stay empty afterwards.
run "$prefix/bin/podium" --help
[ "$status" -eq 0 ] || fail "podium --help exited with $status"
grep -q '^Usage: podium' "$scratch/out" || fail "podium --help printed no usage: $(cat "$scratch/out")"
[ -z "$(ls -A "$scratch/run")" ] || fail "podium --help left files: $(ls -A "$scratch/run")"

# --- bullview ---------------------------------------------------------------
run "$prefix/bin/bullview" --version
[ "$status" -eq 0 ] || fail "bullview --version exited with $status"
grep -q '^bullview, Podium Version 3\.0 (.*)$' "$scratch/out" ||
  fail "bullview --version printed: $(cat "$scratch/out")"

run "$prefix/bin/bullview" --help
[ "$status" -eq 0 ] || fail "bullview --help exited with $status"
grep -q '^Usage: bullview' "$scratch/out" || fail "bullview --help printed no usage"

printf '@X1FTop & <10>\r\n@X00\xc9\xcd\xbb\r\n' >"$scratch/run/BULL"
run "$prefix/bin/bullview" BULL
[ "$status" -eq 0 ] || fail "bullview BULL exited with $status"
[ "$(cat "$scratch/out")" = "$(printf 'Top & <10>\n\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97')" ] ||
  fail "bullview BULL printed: $(cat "$scratch/out")"

run "$prefix/bin/bullview" --html BULL
[ "$status" -eq 0 ] || fail "bullview --html BULL exited with $status"
grep -q '<span class="f15 b1">Top &amp; &lt;10&gt;</span>' "$scratch/out" ||
  fail "bullview --html did not show the coloured, escaped line"
rm "$scratch/run/BULL"

run "$prefix/bin/bullview" NO-SUCH-FILE
[ "$status" -eq 1 ] || fail "bullview on a missing file exited with $status, not 1"
grep -q 'NO-SUCH-FILE' "$scratch/err" || fail "bullview on a missing file said: $(cat "$scratch/err")"

run "$prefix/bin/bullview" /dev/zero
[ "$status" -eq 1 ] || fail "bullview /dev/zero exited with $status, not 1"
grep -q 'larger than' "$scratch/err" || fail "bullview /dev/zero said: $(cat "$scratch/err")"

# --- man pages: checked where a formatter is installed ------------------------
for page in podium bullview; do
  file="$scratch/$page.1"
  gzip -dc "$prefix/share/man/man1/$page.1.gz" >"$file" || fail "$page.1.gz is no gzip file"
  cmp -s "$file" "$source_dir/doc/$page.1" || fail "$page.1.gz does not hold doc/$page.1"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
  elif command -v mandoc >/dev/null; then
    mandoc -Tlint -W warning "$file" >"$scratch/lint" 2>&1 || fail "mandoc: $(cat "$scratch/lint")"
  fi
done

# --- the Debian package -------------------------------------------------------
if command -v dpkg-deb >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
  if (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" \
        >"$scratch/cpack.log" 2>&1); then
    deb=$(ls "$scratch"/deb/podium_*.deb 2>/dev/null | head -n 1)
    if [ -z "$deb" ]; then
      fail "cpack made no .deb: $(cat "$scratch/cpack.log")"
    else
      dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$scratch/contents"
      for f in "${expected[@]}"; do
        grep -qxF "usr/$f" "$scratch/contents" || fail "the package lacks /usr/$f"
      done
      maintainer=$(sed -n 's/^PODIUM_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
      [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
        fail "package maintainer: $(dpkg-deb -f "$deb" Maintainer), configured: $maintainer"
      [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "package section: $(dpkg-deb -f "$deb" Section)"
      dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "package depends: $(dpkg-deb -f "$deb" Depends)"
      # The programs are stripped in the package.
      mkdir "$scratch/unpacked"
      dpkg-deb -x "$deb" "$scratch/unpacked"
      for program in podium bullview; do
        readelf -S "$scratch/unpacked/usr/bin/$program" | grep -q '\.symtab' &&
          fail "usr/bin/$program is not stripped in the package"
      done
      if command -v lintian >/dev/null; then
        lintian --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 || true
        cat "$scratch/lintian"
        ! grep -q '^E: ' "$scratch/lintian" || fail "lintian finds errors: $(grep '^E: ' "$scratch/lintian")"
      else
        echo "SKIP: lintian is not installed; the package was not linted"
      fi
    fi
  else
    fail "cpack failed: $(cat "$scratch/cpack.log")"
  fi
fi

# --- the README's Install and Uninstall, as written --------------------------
readme=$source_dir/README.md
# The indented block that follows the README line holding `$1`.
block_after() {
  awk -v marker="$1" '
    index($0, marker) { found = 1; next }
    !found { next }
    /^    / { started = 1; print substr($0, 5); next }
    /^$/ { if (started) exit; next }
    started { exit }
  ' "$readme"
}
steps_prefix=$scratch/usr-local
# Where the README has the SysOp's: its build directories in the scratch
# directory, /usr/local the scratch prefix, and no sudo (the test is root, or
# needs no root for a prefix of its own).
localise_steps() {
  sed -E -e "s|^sudo cmake --install build-release$|cmake --install build-release --prefix $steps_prefix|" \
      -e 's|^sudo ||' -e "s#(\./)?build-(release|deb)#$scratch/build-\2#g" \
      -e "s|/usr/local|$steps_prefix|g"
}
# Runs each line of README block `$1`, localised, from the source directory,
# answering yes where a step asks (apt-get remove does), as the SysOp would.
run_steps() {
  local marker=$1 line
  local block
  block=$(block_after "$marker")
  [ -n "$block" ] || { fail "no README block after: $marker"; return 1; }
  while IFS= read -r line; do
    line=$(echo "$line" | localise_steps)
    (cd "$source_dir" && bash -c "$line" < <(yes)) >>"$scratch/steps.log" 2>&1 ||
      { fail "README step failed: $line: $(tail -n 5 "$scratch/steps.log")"; return 1; }
  done <<<"$block"
}
# The README's builds take as many jobs as ctest leaves them.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
cmake_marker='With CMake, into `/usr/local`'
deb_marker='As a Debian package'
if run_steps "$cmake_marker"; then
  [ -x "$steps_prefix/bin/podium" ] || fail "the README's CMake install put no bin/podium"
  cp "$scratch/build-release/install_manifest.txt" "$scratch/manifest.before"
  # The package's steps, apt-get aside (below, as root), must leave the CMake
  # install's list of files as it was.
  block_after "$deb_marker" | grep -v 'apt-get' >"$scratch/deb-build-steps"
  while IFS= read -r line; do
    line=$(echo "$line" | localise_steps)
    (cd "$source_dir" && bash -c "$line") >>"$scratch/steps.log" 2>&1 ||
      fail "README step failed: $line: $(tail -n 5 "$scratch/steps.log")"
  done <"$scratch/deb-build-steps"
  cmp -s "$scratch/manifest.before" "$scratch/build-release/install_manifest.txt" ||
    fail "making the package rewrote install_manifest.txt of the CMake install"
  ls "$scratch"/build-deb/podium_*.deb >/dev/null 2>&1 || fail "the README's cpack step made no .deb"
  run_steps 'Installed with CMake: remove every file'
  left=$(cd "$steps_prefix" && find . ! -type d)
  [ -z "$left" ] || fail "the README's uninstall left files: $left"
  left=$(cd "$steps_prefix" && find . -iname '*podium*' -o -iname '*bullview*')
  [ -z "$left" ] || fail "the README's uninstall left: $left"
fi

# The package, installed and removed with apt-get as the README says: root only.
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: not root; the package was not installed with apt-get"
elif ! command -v apt-get >/dev/null; then
  echo "SKIP: no apt-get; the package was not installed"
elif dpkg -s podium >/dev/null 2>&1; then
  echo "SKIP: a podium package is installed already; it was left alone"
elif ! ls "$scratch"/build-deb/podium_*.deb >/dev/null 2>&1; then
  fail "no package to install"
else
  # Another apt-get on the machine may hold the lock for a while.
  printf 'DPkg::Lock::Timeout "600";\n' >"$scratch/apt.conf"
  export APT_CONFIG=$scratch/apt.conf
  block_after "$deb_marker" | grep 'apt-get' | localise_steps >"$scratch/apt-install"
  if (cd "$source_dir" && bash "$scratch/apt-install") >>"$scratch/steps.log" 2>&1; then
    installed_package=1
    dpkg -L podium >"$scratch/package-files"
    for f in "${expected[@]}"; do
      [ -f "/usr/$f" ] || fail "the installed package lacks /usr/$f"
    done
    for enabled in /etc/cron.d/podium /etc/systemd/system/podium.service \
                   /etc/systemd/system/podium.timer /etc/systemd/system/timers.target.wants/podium.timer; do
      [ ! -e "$enabled" ] && [ ! -L "$enabled" ] || fail "installing the package enabled $enabled"
    done
    if command -v systemd-analyze >/dev/null 2>&1; then
      # The shipped units as they are, against the package's /usr/bin/podium.
      sed 's/^User=bbs$/User=root/' /usr/share/doc/podium/examples/podium.service \
        >"$scratch/podium.service"
      cp /usr/share/doc/podium/examples/podium.timer "$scratch/podium.timer"
      systemd-analyze verify "$scratch/podium.service" "$scratch/podium.timer" \
        >"$scratch/verify" 2>&1 || fail "systemd-analyze verify of the shipped units: $(cat "$scratch/verify")"
    fi
    # The README's crontab line as written, with cron's environment, on a demo
    # BBS in the scratch directory: the package's podium is the one it finds.
    if [ -e /usr/local/bin/podium ]; then
      echo "SKIP: /usr/local/bin/podium exists and would be run instead of the package's"
    else
      bbs=$scratch/bbs
      logs=$scratch/logs
      mkdir -p "$bbs" "$logs"
      cp "$source_dir"/examples/demo/* "$bbs"/
      "$build"/tools/bbsgen --dir "$bbs/generated" --users 300 --info 300 --seed 1996 \
        --sysop "DEMO SYSOP" >/dev/null
      mv "$bbs/generated/USERS" "$bbs/generated/USERS.INF" "$bbs"/
      path=$(grep -E '^    PATH=' "$readme" | head -n 1 | sed 's/^    PATH=//')
      command=$(grep -E '^    [0-9]+ [0-9]+ \* \* \* ' "$readme" | head -n 1 | sed 's/^    //' |
                cut -d' ' -f6- | sed -e "s|/bbs/podium|$bbs|g" -e "s|/bbs/logs|$logs|g")
      status=0
      timeout 60 env -i HOME=/root LOGNAME=root SHELL=/bin/sh PATH="$path" sh -c "$command" \
        </dev/null >"$scratch/mail" 2>&1 || status=$?
      [ "$status" -eq 0 ] || fail "the README's crontab line with the package exited $status: $(cat "$scratch/mail")"
      [ ! -s "$scratch/mail" ] || fail "the README's crontab line printed: $(cat "$scratch/mail")"
      grep -Eq '^[0-9-]{10}T[0-9:]{8} podium: wrote ' "$logs/podium.log" ||
        fail "the crontab line's log has no dated summary"
      [ -f "$bbs/TOPCALL.BLT" ] || fail "the crontab line with the package wrote no bulletin"
    fi
    run_steps 'Installed as a package:' && installed_package=0
    ! dpkg -s podium >/dev/null 2>&1 || fail "apt-get remove left the package installed"
    while IFS= read -r f; do
      [ -d "$f" ] || [ ! -e "$f" ] || fail "apt-get remove left $f"
    done <"$scratch/package-files"
    [ ! -e /usr/share/doc/podium ] || fail "apt-get remove left /usr/share/doc/podium"
  else
    fail "apt-get install of the package failed: $(tail -n 5 "$scratch/steps.log")"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "install test: $failures failures" >&2
  exit 1
fi
rm -rf "$prefix"
echo "install test: all checks passed"
