#!/usr/bin/env bash
# The build options the README's Install and CONTRIBUTING promise, tried by
# configuring scratch build directories (no compiling):
# - without GoogleTest and without -DPODIUM_TESTS, configure says so and makes
#   the programs only;
# - -DPODIUM_TESTS=ON without GoogleTest fails the configure;
# - -DPODIUM_TESTS=OFF makes no test program and leaves warnings-as-errors off.
# Usage: tests/build_options_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Targets of a configured build directory.
targets() { cmake --build "$1" --target help 2>/dev/null | sed -n 's/^\.\.\. //p' | cut -d' ' -f1; }

no_gtest=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

if cmake -S "$source_dir" -B "$scratch/auto" "${no_gtest[@]}" >"$scratch/auto.log" 2>&1; then
  grep -q "GoogleTest not found: building the programs only" "$scratch/auto.log" ||
    fail "configure without GoogleTest did not say it builds the programs only"
  targets "$scratch/auto" >"$scratch/auto.targets"
  grep -qx podium "$scratch/auto.targets" || fail "no podium target without GoogleTest"
  ! grep -q '_tests$' "$scratch/auto.targets" ||
    fail "test programs without GoogleTest: $(grep '_tests$' "$scratch/auto.targets" | tr '\n' ' ')"
else
  fail "configure without GoogleTest failed: $(tail -5 "$scratch/auto.log")"
fi

if cmake -S "$source_dir" -B "$scratch/required" -DPODIUM_TESTS=ON "${no_gtest[@]}" \
     >"$scratch/required.log" 2>&1; then
  fail "-DPODIUM_TESTS=ON configured without GoogleTest"
fi

if cmake -S "$source_dir" -B "$scratch/off" -DPODIUM_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
     >"$scratch/off.log" 2>&1; then
  targets "$scratch/off" >"$scratch/off.targets"
  grep -qx podium "$scratch/off.targets" || fail "no podium target with -DPODIUM_TESTS=OFF"
  grep -qx bullview "$scratch/off.targets" || fail "no bullview target with -DPODIUM_TESTS=OFF"
  ! grep -q '_tests$\|_bench$' "$scratch/off.targets" ||
    fail "test or benchmark programs with -DPODIUM_TESTS=OFF"
  grep -qx 'PODIUM_WERROR:BOOL=OFF' "$scratch/off/CMakeCache.txt" ||
    fail "warnings are errors in an Install build"
else
  fail "configure with -DPODIUM_TESTS=OFF failed: $(tail -5 "$scratch/off.log")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "build options: all checks passed"
