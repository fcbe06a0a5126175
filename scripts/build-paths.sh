# Sourced by the scripts that build, test, pack or start the program, after
# they set root (the repository): where the build tree is and where the
# executable lies in it, named here once. The tree is build/ in the
# repository, or VELMARIN_BUILD_DIR when set (a tree configured otherwise,
# from a CMake preset for one).
build_dir=${VELMARIN_BUILD_DIR:-$root/build}
velmarin_executable=$build_dir/velmarin
