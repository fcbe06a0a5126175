# What scripts/asan.sh, scripts/tsan.sh and scripts/fuzz.sh share, for a
# script that sources this file after defining skip MESSAGE (which ends it
# with status 77):
#
#   find_sanitizing_compiler FLAGS PROBE_SOURCE DESCRIPTION
#     sets cc and cxx to the first of g++, clang++ and clang++-14 that builds
#     and runs PROBE_SOURCE (C++ text) with FLAGS, or skips, naming
#     DESCRIPTION and the first lines the compilers said;
#   build_sanitized BUILD_DIR TARGET COMPILE_FLAGS LINK_FLAGS [CMAKE_ARG...]
#     configures the tree in BUILD_DIR with cc and cxx and those flags (with
#     ccache and Ninja where there are), then builds TARGET.

find_sanitizing_compiler() {
  local flags=$1 source=$2 description=$3 probe pair c cpp
  probe=$(mktemp -d)
  printf '%s\n' "$source" > "$probe/probe.cpp"
  cc=
  for pair in "gcc g++" "clang clang++" "clang-14 clang++-14"; do
    read -r c cpp <<< "$pair"
    # shellcheck disable=SC2086 # the flags are separate words
    if command -v "$c" >/dev/null 2>&1 && command -v "$cpp" >/dev/null 2>&1 &&
      "$cpp" -std=c++20 $flags "$probe/probe.cpp" -o "$probe/probe" 2>> "$probe/probe.log" &&
      "$probe/probe" 2>> "$probe/probe.log"; then
      cc=$(command -v "$c")
      cxx=$(command -v "$cpp")
      break
    fi
  done
  local said
  said=$(head -n 3 "$probe/probe.log" 2>/dev/null || true)
  rm -rf "$probe"
  [ -n "$cc" ] || skip "neither g++ nor clang++ can build and run $description: $said"
}

build_sanitized() {
  local dir=$1 target=$2 flags=$3 link_flags=$4
  shift 4
  local configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
                   "-DCMAKE_C_COMPILER=$cc" "-DCMAKE_CXX_COMPILER=$cxx"
                   "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags"
                   "-DCMAKE_EXE_LINKER_FLAGS=$link_flags"
                   -DVELMARIN_BUILD_BENCHMARKS=OFF "$@")
  if command -v ccache >/dev/null 2>&1; then
    configure+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    configure+=(-G Ninja)
  fi
  cmake -S "$root" -B "$dir" "${configure[@]}"
  cmake --build "$dir" --target "$target"
}
