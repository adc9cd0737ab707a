#!/usr/bin/env bash
# The layering check finds every planted fault of the fixture tree, naming file
# and line, lets through what the rules allow there (a test including a higher
# layer or a test helper, a helper including another layer's helper, the
# platform and main.cpp including system headers, tools/, bench/ and fuzz/
# including any layer, its helpers and the files beside them), and passes on
# the real tree.
# Usage: check_layers_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
here=$source_dir/tests/layers
failures=0

output=$(bash "$here/check_layers.sh" "$here/fixture")
status=$?
if [ "$status" -ne 1 ]; then
  echo "FAIL: the fixture tree should fail the check with 1, got $status"
  failures=$((failures + 1))
fi
if ! diff -u "$here/fixture/expected.txt" <(printf '%s\n' "$output"); then
  echo "FAIL: the check's findings on the fixture tree differ from fixture/expected.txt"
  failures=$((failures + 1))
fi

if ! output=$(bash "$here/check_layers.sh" "$source_dir"); then
  echo "FAIL: the source tree breaks its layers:"
  printf '%s\n' "$output"
  failures=$((failures + 1))
fi

echo "layering check: $failures failures"
[ "$failures" -eq 0 ]
