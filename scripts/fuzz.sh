#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build tree of their own, then runs each of
# them for the given number of seconds from its seed corpus.
#
#   ./scripts/fuzz.sh [--build-dir DIR] [--build-only | --no-build] [SECONDS [TARGET...]]
#
# SECONDS defaults to 600 per target; the targets default to all of them
# (bridge, page_server, head_insertion, listing, conversions, sqltext, preview,
# wal_changes). The clang tree defaults to build/fuzz-clang. Inputs a run
# finds are kept in DIR/corpus/ for the next run; an input that crashes,
# leaks or hits undefined behaviour is written to DIR/artifacts/<target>/
# and the script fails. Replay one with
#   DIR/fuzz/velmarin_fuzz_<target> <file>
#
# Exit status 77 means clang or its libFuzzer runtime is missing (the Debian
# packages clang and libclang-rt-14-dev; scripts/install-deps.sh installs
# them): the tests treat that as skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=build-run-options.sh
. "$root/scripts/build-run-options.sh"
read_build_run_options "$root/build/fuzz-clang" 600 "$@"
# shellcheck source=sanitized-build.sh
. "$root/scripts/sanitized-build.sh"

skip() {
  echo "SKIPPED: $*" >&2
  echo "Install the Debian packages clang and libclang-rt-14-dev (./scripts/install-deps.sh does) to run the fuzz targets." >&2
  exit 77
}

find_clang() {
  local suffix
  for suffix in "" -19 -18 -17 -16 -15 -14; do
    if command -v "clang++$suffix" >/dev/null 2>&1 && command -v "clang$suffix" >/dev/null 2>&1; then
      cc=$(command -v "clang$suffix")
      cxx=$(command -v "clang++$suffix")
      return 0
    fi
  done
  return 1
}

find_clang || skip "clang++ was not found."

# The sanitizer and libFuzzer runtimes come in a package of their own; link a
# trivial target to find out whether they are there.
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  > "$probe_dir/probe.cpp"
"$cxx" -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" 2> "$probe_dir/probe.log" ||
  skip "$cxx cannot link a libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer: $(head -n 3 "$probe_dir/probe.log")"

if [ "$build" = yes ]; then
  # Every library the targets use is built instrumented: coverage for the
  # fuzzer, and both sanitizers, which end the run at the first finding.
  flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
  build_sanitized "$build_dir" velmarin_fuzz_targets "$flags" -fsanitize=address,undefined \
    -DVELMARIN_FUZZ=ON -DBUILD_TESTING=OFF
fi
[ "$run" = yes ] || exit 0

targets=("${rest[@]}")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

failed=()
for target in "${targets[@]}"; do
  binary="$build_dir/fuzz/velmarin_fuzz_$target"
  seeds="$root/fuzz/corpus/$target"
  if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
    echo "fuzz.sh: no target '$target' (expected $binary and $seeds; build first)" >&2
    exit 1
  fi
  # New inputs go to the first corpus folder, the one in the build tree; the
  # repository's seeds are only read.
  corpus="$build_dir/corpus/$target"
  artifacts="$build_dir/artifacts/$target"
  log="$build_dir/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"

  echo "== $target: $seconds s"
  status=0
  # libFuzzer's own failure status is 77 by default, which reads as "skipped"
  # to CTest: every finding is made status 1 instead.
  (cd "$probe_dir" &&
   ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
   "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
     -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 \
     -artifact_prefix="$artifacts/" "$corpus" "$seeds") > "$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    tail -n 80 "$log"
    echo "== $target: FAILED (status $status) after ${executions:-?} executions; inputs in $artifacts/, log in $log"
    failed+=("$target")
  else
    echo "== $target: ${executions:-?} executions in $seconds s, no crash, leak or undefined behaviour"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
