#!/usr/bin/env bash
# Holds the code to its layers. Each folder of src/ is one layer and may include
# only its own layer and those before it in the table below; platform/posix,
# platform/windows, platform/terminal and platform/testing are all the platform
# layer, and a layer's testing/ folder belongs to its layer. Unit tests
# (*_test.cpp) may include any layer. Only tests and test helpers include a
# testing/ header: production code never does. Only src/platform/ and
# src/main.cpp may include a system interface header.
#
# tools/, bench/ and fuzz/ may include any layer, its testing/ folder and the
# files beside them; nothing in src/ includes them.
#
# Usage: check_layers.sh ROOT
# Checks ROOT/src and, where they exist, ROOT/tools, ROOT/bench and ROOT/fuzz.
# Prints one line per broken rule, as FILE:LINE: what is wrong (FILE from
# ROOT), and exits 1 if there is any; exits 0 on a clean tree.
set -euo pipefail

# The order of dependence, lowest first. This table is the one statement of it.
layers="platform numbers config bbsdata history ranking periods bulletin run"

# The folders outside src/ that use the layers and that the layers never use.
users="tools bench fuzz"

# System interface headers that only the platform layer may include. Standard
# C and C++ headers (<csignal>, <cstdio>) and compiler intrinsics are fine.
system_headers="unistd.h fcntl.h termios.h poll.h signal.h dirent.h pwd.h grp.h
  pthread.h sched.h spawn.h dlfcn.h syslog.h
  windows.h io.h conio.h direct.h process.h winbase.h winnt.h winsock2.h"

root=${1:?usage: check_layers.sh ROOT}
cd "$root"
[ -d src ] || { echo "check_layers: no src/ under $root" >&2; exit 2; }
trees=src
for tree in $users; do
  if [ -d "$tree" ]; then
    trees="$trees $tree"
  fi
done
# shellcheck disable=SC2086
files=$(find $trees -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)
[ -n "$files" ] || { echo "check_layers: no sources under $root" >&2; exit 2; }

# shellcheck disable=SC2086
awk -v layers="$layers" -v users="$users" -v system_headers="$system_headers" \
  -v files="$files" '
  BEGIN {
    n = split(layers, order, " ")
    for (i = 1; i <= n; i++) rank[order[i]] = i
    rank["main.cpp"] = n + 1
    u = split(users, list, " ")
    for (i = 1; i <= u; i++) user[list[i]] = 1
    m = split(system_headers, list, /[ \n]+/)
    for (i = 1; i <= m; i++) if (list[i] != "") banned[list[i]] = 1
    f = split(files, list, "\n")
    for (i = 1; i <= f; i++) present[list[i]] = 1
    broken = 0
  }
  FNR == 1 {
    tree = FILENAME; sub(/\/.*/, "", tree)
    inside = FILENAME; sub(/^[^\/]*\//, "", inside)   # the path below the tree
    folder = FILENAME; sub(/\/[^\/]*$/, "", folder)
    top = inside; sub(/\/.*/, "", top)
    in_src = tree == "src"
    is_test = FILENAME ~ /_test\.cpp$/
    is_helper = FILENAME ~ /\/testing\//
    may_use_system = !in_src || top == "platform" || inside == "main.cpp"
    if (in_src && !(top in rank)) {
      printf "%s:1: folder %s is in no layer (add it to the table in check_layers.sh)\n", FILENAME, top
      broken = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    included = $0
    sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
    layer = included; sub(/\/.*/, "", layer)
    if (in_src && (layer in user)) {
      printf "%s:%d: \"%s\" is from %s/, which nothing in src/ includes\n", FILENAME, FNR, included, layer
      broken = 1
    } else if (!in_src && included !~ /\// && ((folder "/" included) in present)) {
      # a file beside it in tools/, bench/ or fuzz/
    } else if (!(layer in rank) || layer == "main.cpp") {
      printf "%s:%d: \"%s\" is not included by its path from src/\n", FILENAME, FNR, included
      broken = 1
    } else if (in_src && !is_test && (top in rank) && rank[layer] > rank[top]) {
      printf "%s:%d: %s includes \"%s\" from %s, a layer above it\n", FILENAME, FNR, top, included, layer
      broken = 1
    } else if (in_src && !is_test && !is_helper && included ~ /(^|\/)testing\//) {
      printf "%s:%d: production code includes the test helper \"%s\"\n", FILENAME, FNR, included
      broken = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*</ && !may_use_system {
    header = $0
    sub(/^[^<]*</, "", header); sub(/>.*$/, "", header)
    if ((header in banned) || header ~ /^sys\//) {
      printf "%s:%d: <%s> is a system interface header; only src/platform/ and src/main.cpp include those\n", FILENAME, FNR, header
      broken = 1
    }
  }
  END { exit broken }
' $files
