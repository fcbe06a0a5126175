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

# A compiler pair that links a threaded program with ThreadSanitizer.
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf '#include <thread>\nint main() { std::thread([] {}).join(); }\n' > "$probe_dir/probe.cpp"
links() {
  command -v "$2" >/dev/null 2>&1 && command -v "$1" >/dev/null 2>&1 &&
    "$2" -std=c++20 -fsanitize=thread "$probe_dir/probe.cpp" -o "$probe_dir/probe" 2>> "$probe_dir/probe.log" &&
    "$probe_dir/probe" 2>> "$probe_dir/probe.log"
}
cc=
for pair in "gcc g++" "clang clang++" "clang-14 clang++-14"; do
  read -r c cxx <<< "$pair"
  if links "$c" "$cxx"; then
    cc=$(command -v "$c")
    cxx=$(command -v "$cxx")
    break
  fi
done
[ -n "$cc" ] || skip "neither g++ nor clang++ can build and run a ThreadSanitizer program: $(head -n 3 "$probe_dir/probe.log")"

if [ "$build" = yes ]; then
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
             "-DCMAKE_C_COMPILER=$cc" "-DCMAKE_CXX_COMPILER=$cxx"
             "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags"
             "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread"
             -DVELMARIN_TSAN=ON -DBUILD_TESTING=OFF -DVELMARIN_BUILD_BENCHMARKS=OFF)
  if command -v ccache >/dev/null 2>&1; then
    configure+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    configure+=(-G Ninja)
  fi
  cmake -S "$root" -B "$build_dir" "${configure[@]}"
  cmake --build "$build_dir" --target velmarin_tsan_soak
fi
[ "$run" = yes ] || exit 0

binary="$build_dir/tests/tsan/velmarin_tsan_soak"
if [ ! -x "$binary" ]; then
  echo "tsan.sh: $binary is missing; build first" >&2
  exit 1
fi
log="$build_dir/soak.log"
folder=$(mktemp -d)
trap 'rm -rf "$probe_dir" "$folder"' EXIT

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
