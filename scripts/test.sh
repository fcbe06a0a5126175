#!/usr/bin/env bash
# Builds everything and runs every test suite (C++ units, page units, and the
# real-window tests, which need a display: they get a virtual one from Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=build-paths.sh
source "$root/scripts/build-paths.sh"
"$root/scripts/build.sh"
cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure "$@"
