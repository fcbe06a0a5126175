#!/usr/bin/env bash
# Holds the project's documents to the tree: every file or folder of the
# repository they name in backticks, and every script their commands run
# (./scripts/...), must exist. A document that still names a file after it
# moved, or a script that went, fails here with the document and the name.
#
#   tests/lint/documented_paths.sh [ROOT]
#
# A name counts as the repository's when its first part is one of the
# repository's top-level folders; names with a placeholder in them
# (<folder>, *, …) and paths that git ignores (build outputs such as
# frontend/dist/) are left out. A header may be named as it is included,
# from its library's include root ("shell/window.hpp").
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root"

documents=(README.md CONTRIBUTING.md docs/*.md)
mapfile -t folders < <(git ls-files | sed -n 's|^\([^/]*\)/.*|\1|p' | sort -u)

is_repository_path() {
  local first=${1%%/*} folder
  [[ $1 == */* ]] || return 1
  for folder in "${folders[@]}"; do [ "$folder" = "$first" ] && return 0; done
  return 1
}

missing=0
for document in "${documents[@]}"; do
  [ -f "$document" ] || continue
  while IFS= read -r name; do
    case $name in *'<'* | *'*'* | *'…'* | *'$'* | *'~'*) continue ;; esac
    # A path may be followed by a line number or a colon in running text.
    name=${name%%:*}
    is_repository_path "$name" || continue
    git check-ignore -q "$name" && continue
    if [ ! -e "$name" ] && [ -z "$(git ls-files -- "*/include/$name")" ]; then
      echo "$document names \`$name\`, which is not in the tree" >&2
      missing=1
    fi
  done < <(grep -o '`[^` ]*`' "$document" | tr -d '`')

  while IFS= read -r script; do
    if [ ! -x "$script" ]; then
      echo "$document runs $script, which is not an executable script in the tree" >&2
      missing=1
    fi
  done < <(grep -o '\./scripts/[A-Za-z0-9_.-]*' "$document" | sort -u)
done

[ "$missing" -eq 0 ] && echo "every path the documents name is in the tree"
exit "$missing"
