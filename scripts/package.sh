#!/usr/bin/env bash
# Builds everything into build/ (as build.sh does) and packs the tool into a
# Debian package there, velmarin_<version>_<architecture>.deb, which
# `apt install ./build/velmarin_*.deb` installs with the packages it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=build-paths.sh
source "$root/scripts/build-paths.sh"
"$root/scripts/build.sh"
cd "$build_dir"
cpack -G DEB
