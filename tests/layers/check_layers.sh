#!/usr/bin/env bash
# Holds the code under src/ to its layers. Each folder of src/ is one layer and
# may include only its own layer and those before it in the table below;
# platform/posix, platform/windows, platform/terminal and platform/testing are
# all the platform layer. Unit tests (*_test.cpp) may include any layer. Only
# src/platform/ and src/main.cpp may include a system interface header.
#
# Usage: check_layers.sh SRC_DIR
# Prints one line per broken rule, as FILE:LINE: what is wrong, and exits 1 if
# there is any; exits 0 on a clean tree.
set -euo pipefail

# The order of dependence, lowest first. This table is the one statement of it.
layers="platform numbers config bbsdata history ranking periods bulletin run"

# System interface headers that only the platform layer may include. Standard
# C and C++ headers (<csignal>, <cstdio>) and compiler intrinsics are fine.
system_headers="unistd.h fcntl.h termios.h poll.h signal.h dirent.h pwd.h grp.h
  pthread.h sched.h spawn.h dlfcn.h syslog.h
  windows.h io.h conio.h direct.h process.h winbase.h winnt.h winsock2.h"

src=${1:?usage: check_layers.sh SRC_DIR}
cd "$src"
files=$(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | LC_ALL=C sort)
[ -n "$files" ] || { echo "check_layers: no sources under $src" >&2; exit 2; }

# shellcheck disable=SC2086
awk -v layers="$layers" -v system_headers="$system_headers" '
  BEGIN {
    n = split(layers, order, " ")
    for (i = 1; i <= n; i++) rank[order[i]] = i
    rank["main.cpp"] = n + 1
    m = split(system_headers, list, /[ \n]+/)
    for (i = 1; i <= m; i++) if (list[i] != "") banned[list[i]] = 1
    broken = 0
  }
  FNR == 1 {
    top = FILENAME; sub(/\/.*/, "", top)
    is_test = FILENAME ~ /_test\.cpp$/
    may_use_system = (top == "platform" || FILENAME == "main.cpp")
    if (!(top in rank)) {
      printf "%s:1: folder %s is in no layer (add it to the table in check_layers.sh)\n", FILENAME, top
      broken = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    included = $0
    sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
    layer = included; sub(/\/.*/, "", layer)
    if (!(layer in rank) || layer == "main.cpp") {
      printf "%s:%d: \"%s\" is not included by its path from src/\n", FILENAME, FNR, included
      broken = 1
    } else if (!is_test && (top in rank) && rank[layer] > rank[top]) {
      printf "%s:%d: %s includes \"%s\" from %s, a layer above it\n", FILENAME, FNR, top, included, layer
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
