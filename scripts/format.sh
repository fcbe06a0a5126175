#!/usr/bin/env bash
# Formats the project's C and C++ sources in place with clang-format and the
# style in .clang-format.
#
#   ./scripts/format.sh           rewrites every file that differs
#   ./scripts/format.sh --check   changes nothing; lists each difference and
#                                 fails when there is one
#
# The files are the tracked sources (git ls-files), all written by this
# project; the fuzz corpora are inputs, not sources. CLANG_FORMAT names the
# program (default clang-format; the style is pinned to Debian 12's
# clang-format 14, and another version may lay out some lines differently).
#
# Exit status 77 means clang-format is not installed (the Debian package
# clang-format; scripts/install-deps.sh installs it): the test treats that as
# skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clang_format=${CLANG_FORMAT:-clang-format}

mode=(-i)
case "${1:-}" in
  --check) mode=(--dry-run --Werror) ;;
  '') ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "SKIPPED: $clang_format is not installed (Debian package clang-format)" >&2
  exit 77
fi

cd "$root"
git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' ':!:fuzz/corpus/' |
  xargs -0 -r -n 32 -P "$(nproc)" "$clang_format" --style=file "${mode[@]}"
