#!/usr/bin/env bash
# Runs clang-tidy, with the checks in .clang-tidy, over the project's own
# translation units in a build tree, several at a time (one a processor).
#
#   ./scripts/tidy.sh [BUILD_DIR]
#
# BUILD_DIR (default build/) must be configured and built: the compile
# commands come from its compile_commands.json, and some sources include
# headers the build generates. The units are the tracked .cpp files the build
# compiles; generated sources (in the build tree), the fuzz targets (built by
# scripts/fuzz.sh with clang in a tree of their own) and anything not
# tracked are left out. Every finding is an error; the script fails when
# there is one. CLANG_TIDY names the program (default clang-tidy).
#
# Exit status 77 means clang-tidy is not installed (the Debian package
# clang-tidy; scripts/install-deps.sh installs it): the test treats that as
# skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
clang_tidy=${CLANG_TIDY:-clang-tidy}

if ! command -v "$clang_tidy" >/dev/null 2>&1; then
  echo "SKIPPED: $clang_tidy is not installed (Debian package clang-tidy)" >&2
  exit 77
fi
database="$build/compile_commands.json"
if [ ! -f "$database" ]; then
  echo "tidy.sh: $database is missing; configure the build with CMake first" >&2
  exit 2
fi

# The sources the build compiles, as CMake writes them ("file": "/abs/x.cpp"),
# that are also tracked .cpp files outside fuzz/.
compiled=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database" | sort -u)
tracked=$(cd "$root" && git ls-files -- '*.cpp' ':!:fuzz/' | sed "s|^|$root/|" | sort -u)
mapfile -t units < <(comm -12 <(echo "$compiled") <(echo "$tracked"))
if [ ${#units[@]} -eq 0 ]; then
  echo "tidy.sh: $database names none of the project's sources" >&2
  exit 2
fi

# Each unit's report is printed whole when it ends, so parallel reports do
# not interleave. g++ takes warning options clang does not know; clang warns
# about those instead of failing, and that warning is silenced here.
failed=$(mktemp)
trap 'rm -f "$failed"' EXIT
echo "clang-tidy: ${#units[@]} translation units, $(nproc) at a time"
printf '%s\0' "${units[@]}" |
  xargs -0 -n 1 -P "$(nproc)" sh -c '
    report=$("$0" -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$3" 2>&1) || echo "$3" >> "$2"
    [ -z "$report" ] || printf "%s\n" "$report" | grep -v "^[0-9]* warnings\{0,1\} generated\.$" || true
  ' "$clang_tidy" "$build" "$failed"

if [ -s "$failed" ]; then
  echo "clang-tidy: findings in $(wc -l < "$failed") of ${#units[@]} translation units:" >&2
  sed "s|^$root/|  |" "$failed" | sort >&2
  exit 1
fi
echo "clang-tidy: no findings"
