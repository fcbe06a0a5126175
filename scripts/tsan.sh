#!/usr/bin/env bash
# Builds the store, App, the bridge protocol and the worker pool with
# ThreadSanitizer in a build tree of their own, then runs the soak program
# (tests/tsan/) for the given number of seconds: the page's calls from
# several threads through the bridge and the pool while another process
# inserts into the file.
#
#   ./scripts/tsan.sh [--build-dir DIR] [--build-only | --no-build] [SECONDS]
#
# SECONDS defaults to 20. The tree defaults to build/tsan. The compiler is
# g++, or Debian's clang when g++ cannot link a ThreadSanitizer program. Any
# report of ThreadSanitizer fails the run, which stops at the first one; the
# whole output is kept in DIR/soak.log.
#
# Exit status 77 means no compiler here can link a ThreadSanitizer program
# (the Debian packages libtsan2 for g++, libclang-rt-14-dev for clang): the
# tests treat that as skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=build-run-options.sh
. "$root/scripts/build-run-options.sh"
read_build_run_options "$root/build/tsan" 20 "$@"

skip() {
  echo "SKIPPED: $*" >&2
  echo "Install the Debian package libtsan2 (g++) or libclang-rt-14-dev (clang) to run the ThreadSanitizer soak." >&2
  exit 77
}

# shellcheck source=sanitized-build.sh
. "$root/scripts/sanitized-build.sh"
find_sanitizing_compiler -fsanitize=thread \
  '#include <thread>
int main() { std::thread([] {}).join(); }' "a ThreadSanitizer program"

if [ "$build" = yes ]; then
  build_sanitized "$build_dir" velmarin_tsan_soak "-fsanitize=thread -fno-omit-frame-pointer" -fsanitize=thread \
    -DVELMARIN_TSAN=ON -DBUILD_TESTING=OFF
fi
[ "$run" = yes ] || exit 0

binary="$build_dir/tests/tsan/velmarin_tsan_soak"
if [ ! -x "$binary" ]; then
  echo "tsan.sh: $binary is missing; build first" >&2
  exit 1
fi
log="$build_dir/soak.log"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

echo "== ThreadSanitizer soak: $seconds s"
status=0
# halt_on_error ends the run at the first report with a status of its own;
# the log is searched as well, for a report made while the program ends.
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  "$binary" "$seconds" "$folder" > "$log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q 'ThreadSanitizer' "$log"; then
  tail -n 200 "$log"
  echo "== FAILED (status $status); the whole output is in $log"
  exit 1
fi
cat "$log"
echo "== no ThreadSanitizer report"
