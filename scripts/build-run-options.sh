# The options scripts/fuzz.sh, scripts/tsan.sh and scripts/asan.sh share,
# for a script that sources this file and calls
#
#   read_build_run_options DEFAULT_BUILD_DIR DEFAULT_SECONDS "$@"
#
# which reads [--build-dir DIR] [--build-only | --no-build] [SECONDS] and
# sets build_dir, build (yes|no), run (yes|no), seconds, and rest, the
# arguments after SECONDS. A DEFAULT_SECONDS of - reads no SECONDS: rest is
# then every argument after the options. --help prints the calling script's
# header; a SECONDS that is not a whole number ends the script with status 2.

read_build_run_options() {
  build_dir=$1
  local default_seconds=$2
  shift 2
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
  if [ "$default_seconds" = - ]; then
    rest=("$@")
    return 0
  fi
  seconds=${1:-$default_seconds}
  shift $(( $# > 0 ? 1 : 0 ))
  rest=("$@")
  case "$seconds" in
    ''|*[!0-9]*) echo "$(basename "$0"): SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
  esac
}
