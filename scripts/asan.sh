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

# shellcheck source=build-run-options.sh
. "$root/scripts/build-run-options.sh"
read_build_run_options "$root/build/asan" - "$@"

skip() {
  echo "SKIPPED: $*" >&2
  echo "Install the Debian packages libasan8 and libubsan1 (g++) or libclang-rt-14-dev (clang) to run the sanitized tests." >&2
  exit 77
}

sanitizers="-fsanitize=address,undefined"
# shellcheck source=sanitized-build.sh
. "$root/scripts/sanitized-build.sh"
find_sanitizing_compiler "$sanitizers" \
  '#include <string>
int main() { return std::string("probe").size() == 5 ? 0 : 1; }' "a program with both sanitizers"

if [ "$build" = yes ]; then
  # Undefined behaviour stops the program as an address error does. -O1
  # with line tables only: the usual level for sanitized tests, and far
  # quicker to compile than the ordinary build's -O2 -g on a small machine.
  build_sanitized "$build_dir" velmarin_asan_tests "$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    "$sanitizers" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVELMARIN_ASAN=ON -DVELMARIN_WARNINGS_AS_ERRORS=OFF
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
ctest --output-on-failure "${rest[@]}"
