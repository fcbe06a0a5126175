#!/usr/bin/env bash
# The program that scripts/run.sh and scripts/demo.sh start, after their
# build into build/, is the program this build tree built: each script's
# `exec "$root/build/…"` is read with build/ standing for this tree, and the
# program found there is run with --version.
#
#   tests/e2e/start_scripts_test.sh SOURCE_DIR BINARY_DIR PROGRAM
#
# PROGRAM is the executable the build made ($<TARGET_FILE:velmarin>).
set -euo pipefail
source_dir=$1
binary_dir=$2
program=$3

failed=0
for script in run.sh demo.sh; do
  started=$(sed -n 's/^exec "\$root\/build\/\([^"]*\)".*/\1/p' "$source_dir/scripts/$script")
  if [ -z "$started" ]; then
    echo "scripts/$script starts no program from build/ (no exec \"\$root/build/...\" line)" >&2
    failed=1
    continue
  fi
  path="$binary_dir/$started"
  if [ ! -x "$path" ] || [ "$(realpath "$path")" != "$(realpath "$program")" ]; then
    echo "scripts/$script starts build/$started, but the build made $program" >&2
    failed=1
    continue
  fi
  version=$("$path" --version)
  case $version in
    "velmarin "*) echo "scripts/$script starts build/$started: $version" ;;
    *) echo "build/$started --version printed '$version'" >&2; failed=1 ;;
  esac
done
exit "$failed"
