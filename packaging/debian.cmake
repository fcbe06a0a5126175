# The Debian package, made by CPack's DEB generator from what the install
# rules put in place (`cpack -G DEB` in the build folder, or the `package`
# target): the executable, its desktop entry, icons and AppStream file, its
# manual page, and the copyright and changelog files every Debian package
# carries. dpkg-shlibdeps works out the runtime dependencies from the
# executable's libraries, so no list of them is kept by hand.

find_program(VELMARIN_GZIP gzip REQUIRED)

# Compresses `source` into `compressed` as Debian keeps manual pages and
# changelogs (-n: no name or time stamp inside, so that every build of the
# package holds the same bytes).
function(velmarin_gzip source compressed)
  string(REGEX REPLACE "\\.gz$" "" plain ${compressed})
  get_filename_component(folder ${compressed} DIRECTORY)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${VELMARIN_GZIP} -9nf ${plain}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(VELMARIN_MANUAL_PAGE_GZ ${CMAKE_CURRENT_BINARY_DIR}/docs/velmarin.1.gz)
set(VELMARIN_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/docs/changelog.gz)
velmarin_gzip(${PROJECT_SOURCE_DIR}/docs/velmarin.1 ${VELMARIN_MANUAL_PAGE_GZ})
velmarin_gzip(${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog ${VELMARIN_CHANGELOG_GZ})
add_custom_target(velmarin_docs ALL DEPENDS ${VELMARIN_MANUAL_PAGE_GZ} ${VELMARIN_CHANGELOG_GZ})
# Building the desktop files builds these too: the install tests build that
# one target for everything the install rules take besides the executable.
add_dependencies(velmarin_linux_desktop velmarin_docs)

install(FILES ${VELMARIN_MANUAL_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELMARIN_CHANGELOG_GZ} ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmarin)

# The package's fields. The version is the project's, from the top
# CMakeLists.txt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvora <velmarin@kelvora.com>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop tool to review queries that wait for approval")
# The long description as dpkg shows it: lines under 80 characters, and no
# semicolon or double quote, which CPack's list handling would eat.
set(CPACK_PACKAGE_DESCRIPTION [=[
velmarin opens a SQLite file into which another program writes the SQL
queries that wait for a person's approval, and shows them in one window,
titled Kelvora Sorgu Onaylayıcı: the pending queries, and under them the
approved ones. The reviewer approves or rejects each query, or approves all
pending queries at once, and can open any query to read it whole. The lists
refresh every five seconds, so new queries show up while the reviewer works.]=])
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# What lintian expects of any package: stripped executables, and folders
# and control files that only their owner may write.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The file the package is written to, named as Debian names packages, for the
# tests that read it.
execute_process(COMMAND dpkg --print-architecture
                OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE no_dpkg)
if(no_dpkg)
  message(FATAL_ERROR "'dpkg' was not found; velmarin is packaged for Debian.")
endif()
set_target_properties(velmarin_linux_desktop PROPERTIES
  DEB_FILE "velmarin_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb")

include(CPack)
