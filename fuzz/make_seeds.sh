#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target from BBS files written by bbsgen:
# a few small BBSes (a handful of records each) with the option sets that reach
# the readers' different paths, cut into the inputs each target takes.
# Usage: fuzz/make_seeds.sh <bbsgen> <corpus-dir>   (writes <corpus-dir>/<target>/)
set -euo pipefail
bbsgen=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for target in text_line number_item text_to_number users_record info_file whole_run; do
  rm -rf "${out:?}/${target}_fuzzer"
  mkdir -p "$out/${target}_fuzzer"
done

# name|bbsgen options
bbses=(
  "plain|--users 3 --seed 1"
  "extremes|--users 4 --seed 2 --extremes"
  "ascending|--users 3 --seed 3 --ascending --top 12.5"
  "no-tpas|--users 2 --seed 4 --tpas 0 --record-length 49 --top 0"
  "twelve-tpas|--users 2 --seed 5 --tpas 12 --record-length 457 --top 50"
  "short-records|--users 2 --seed 6 --tpas 12 --record-length 456"
  "bad-tpas|--users 1 --seed 7 --tpas 13"
  "no-length|--users 1 --seed 8 --record-length 0"
  "fewer-info|--users 3 --info 1 --seed 9 --top 1E39"
  "radix-top|--users 1 --seed 10 --top &H20"
)

# The three preamble bytes of a whole-run input: the USERS length, little-endian,
# and the options byte.
preamble() {
  printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x "$2")"
}

options_byte=0
for entry in "${bbses[@]}"; do
  name=${entry%%|*}
  read -r -a options <<<"${entry#*|}"
  dir="$work/$name"
  "$bbsgen" --dir "$dir" "${options[@]}" >/dev/null
  cp "$dir/podium.cfg" "$out/text_line_fuzzer/$name.cfg"
  if [ "$name" = plain ]; then  # the other text files are alike in every BBS
    for text in "$dir"/*; do
      case $(basename "$text") in
        USERS | USERS.INF | podium.cfg) ;;
        *) cp "$text" "$out/text_line_fuzzer/$(basename "$text")" ;;
      esac
    done
  fi
  cp "$dir/podium.cfg" "$out/number_item_fuzzer/$name.cfg"
  sed -n '23p;24p' "$dir/podium.cfg" | tr -d '\r' >"$work/numbers"
  split -l 1 -a 1 "$work/numbers" "$out/text_to_number_fuzzer/$name-line-"
  cp "$dir/USERS" "$out/users_record_fuzzer/$name"
  cp "$dir/USERS.INF" "$out/info_file_fuzzer/$name"
  users_length=$(stat -c %s "$dir/USERS")
  { preamble "$users_length" "$options_byte"; cat "$dir/USERS" "$dir/USERS.INF"; } \
    >"$out/whole_run_fuzzer/$name"
  options_byte=$(((options_byte + 1) % 16))
done

# Short and odd files that no generated BBS holds.
printf 'one\ntwo\r\nthree\n\rfour\r\x00\nfive\x1aafter' >"$out/text_line_fuzzer/line-ends"
printf '\x3f\x10tail\r\n' >"$out/text_line_fuzzer/across-the-buffer"
printf '  12.5 , 7\r\n&HFFFF,&O777 -3E2\n\r\n1D+308' >"$out/number_item_fuzzer/items"
for number in '-.25' '1.677722E+07' '1D+16' '&H7FFFFFFF' '&O17' '&777' '12%' '3.5!' '2#' \
  '1E400' '  -0' '1e-400' '&HFFFFFFFFF' '40000%' '.' '+' 'E5'; do
  printf '%s' "$number" >"$out/text_to_number_fuzzer/number-$(printf '%s' "$number" | md5sum | cut -c1-8)"
done
head -c 16 "$out/info_file_fuzzer/plain" >"$out/info_file_fuzzer/header-only"
head -c 11 "$out/info_file_fuzzer/plain" >"$out/info_file_fuzzer/short-header"
head -c 399 "$out/users_record_fuzzer/plain" >"$out/users_record_fuzzer/partial-record"

for target in "$out"/*_fuzzer; do
  echo "$(basename "$target"): $(find "$target" -type f | wc -l) seeds, $(du -sb "$target" | cut -f1) bytes"
done
