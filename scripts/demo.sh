#!/usr/bin/env bash
# Builds the tool, writes a sample queries.db into a folder and starts the
# tool there on that file, so the review screen shows its queries at once.
#
#   ./scripts/demo.sh [FOLDER]    FOLDER defaults to demo/ in the repository
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=build-paths.sh
source "$root/scripts/build-paths.sh"
source "$root/scripts/require-display.sh"
folder=${1:-$root/demo}
"$root/scripts/build.sh"
require_display
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
"$root/scripts/make-sample-db.sh" "$folder/queries.db"
cd "$folder"
exec "$velmarin_executable" "$folder/queries.db"
