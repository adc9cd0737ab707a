#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change a C++ file of the
# tree. The formatter is pinned: Debian's clang-format of version 14 (Debian 12),
# installed here when missing, since another version formats some lines
# otherwise. The layering test's planted fixtures keep their form on purpose.
# Usage: scripts/check-format.sh          check only
#        scripts/check-format.sh --fix    format the files in place
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/apt-install.sh clang-format

formatter=clang-format
version=$("$formatter" --version)
case "$version" in
  *"clang-format version 14."*) ;;
  *) echo "check-format.sh: clang-format 14 is needed, found: $version" >&2; exit 2 ;;
esac

mapfile -t files < <(git ls-files -- '*.h' '*.cpp' ':!:tests/layers/fixture/**')
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
unformatted=()
for f in "${files[@]}"; do
  if ! "$formatter" --dry-run --Werror "$f" >/dev/null 2>&1; then
    unformatted+=("$f")
  fi
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format.sh: clang-format would change these files (run bash scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} files formatted as clang-format 14 formats them"
