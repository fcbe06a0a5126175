#!/usr/bin/env bash
# Builds the unit and store tests (no window) with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build tree of their own, then runs them
# there with CTest.
#
#   ./scripts/asan.sh [--build-dir DIR] [--build-only | --no-build] [CTEST_OPTION...]
#
# The tree defaults to build/asan. The compiler is g++, or Debian's clang
# when g++ cannot link a sanitized program. Any report of either sanitizer
# ends its test with a failure (the leak check included); the output of
# every failing test is printed.
#
# Exit status 77 means no compiler here can link a program with both
# sanitizers (the Debian packages libasan8 and libubsan1 for g++,
# libclang-rt-14-dev for clang): the tests treat that as skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build_dir=$root/build/asan
build=yes
run=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --build-only) run=no; shift ;;
    --no-build) build=no; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done

skip() {
  echo "SKIPPED: $*" >&2
  echo "Install the Debian packages libasan8 and libubsan1 (g++) or libclang-rt-14-dev (clang) to run the sanitized tests." >&2
  exit 77
}

sanitizers="-fsanitize=address,undefined"
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf '#include <string>\nint main() { return std::string("probe").size() == 5 ? 0 : 1; }\n' > "$probe_dir/probe.cpp"
links() {
  command -v "$2" >/dev/null 2>&1 && command -v "$1" >/dev/null 2>&1 &&
    "$2" -std=c++20 $sanitizers "$probe_dir/probe.cpp" -o "$probe_dir/probe" 2>> "$probe_dir/probe.log" &&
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
[ -n "$cc" ] || skip "neither g++ nor clang++ can build and run a program with both sanitizers: $(head -n 3 "$probe_dir/probe.log")"

if [ "$build" = yes ]; then
  # Undefined behaviour stops the program as an address error does.
  flags="$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer"
  # -O1 with line tables only: the usual level for sanitized tests, and far
  # quicker to compile than the ordinary build's -O2 -g on a small machine.
  configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
             "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
             "-DCMAKE_C_COMPILER=$cc" "-DCMAKE_CXX_COMPILER=$cxx"
             "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags"
             "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers"
             -DVELMARIN_ASAN=ON -DVELMARIN_WARNINGS_AS_ERRORS=OFF -DVELMARIN_BUILD_BENCHMARKS=OFF)
  if command -v ccache >/dev/null 2>&1; then
    configure+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    configure+=(-G Ninja)
  fi
  cmake -S "$root" -B "$build_dir" "${configure[@]}"
  cmake --build "$build_dir" --target velmarin_asan_tests
fi
[ "$run" = yes ] || exit 0

if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
  echo "asan.sh: $build_dir holds no tests; build first" >&2
  exit 1
fi
# halt_on_error and the UBSan flag above end a test at its first report;
# the tests' own children (the kill tests') are sanitized alike.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build_dir"
ctest --output-on-failure "$@"
