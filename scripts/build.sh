#!/usr/bin/env bash
# Installs what the build needs, then configures (once) and builds everything
# into the build tree, build/ unless VELMARIN_BUILD_DIR names another: the
# page with npm, the executable, the tests and the benchmarks. A tree already
# configured is built as it was configured; CMake configures it again itself
# when a CMakeLists.txt changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=build-paths.sh
source "$root/scripts/build-paths.sh"
"$root/scripts/install-deps.sh"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir"
