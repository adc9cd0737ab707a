#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks that what a SysOp gets works:
# the files are where the man pages and README say, the installed programs run,
# and (where dpkg-deb exists) the Debian package holds the same files.
# Usage: tests/install_test.sh BUILD_DIR PREFIX   (PREFIX is emptied first)
set -euo pipefail

build=$(cd "$1" && pwd)
prefix=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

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
for f in "$source_dir"/examples/demo/*; do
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

if [ "$failures" -gt 0 ]; then
  echo "install test: $failures failures" >&2
  exit 1
fi
rm -rf "$prefix"
echo "install test: all checks passed"
