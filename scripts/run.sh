#!/usr/bin/env bash
# Builds the tool and starts it in the caller's working directory, where it
# looks for queries.db. Arguments go to the program (a database file to
# open, --help, --version).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=build-paths.sh
source "$root/scripts/build-paths.sh"
source "$root/scripts/require-display.sh"
"$root/scripts/build.sh"
require_display
exec "$velmarin_executable" "$@"
