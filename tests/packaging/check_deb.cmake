# Reads the Debian package DEB back with dpkg-deb and checks its fields and
# the files it holds, with their places and modes.
# Arguments (-D): DPKG_DEB, DEB, VERSION (the project's), DESKTOP_ENTRY and
# METAINFO (the sources of the desktop entry and the AppStream file), and
# CHANGELOG (the source of the package's changelog).
foreach(argument DPKG_DEB DEB VERSION DESKTOP_ENTRY METAINFO CHANGELOG)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "check_deb.cmake needs -D ${argument}=...")
  endif()
endforeach()

set(failures)
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

function(dpkg_deb out)
  execute_process(COMMAND ${DPKG_DEB} ${ARGN} ${DEB}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb ${ARGN} ${DEB} failed (${result}): ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# --- Fields -----------------------------------------------------------------

dpkg_deb(control --info)
function(field name out)
  if(control MATCHES "\n ${name}: ([^\n]*)")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

foreach(expected "Package|velmarin" "Version|${VERSION}" "Section|database" "Priority|optional")
  string(REPLACE "|" ";" expected "${expected}")
  list(GET expected 0 name)
  list(GET expected 1 value)
  field(${name} actual)
  if(NOT actual STREQUAL value)
    fail("${name}: '${actual}', expected '${value}'")
  endif()
endforeach()

# The changelog's newest entry is this version.
file(STRINGS ${CHANGELOG} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^velmarin \\(${VERSION}\\) ")
  fail("the changelog starts with '${newest}', not with version ${VERSION}")
endif()

field(Maintainer maintainer)
if(NOT maintainer MATCHES "^[^<>]+ <[^@<> ]+@[^@<> ]+>$")
  fail("Maintainer: '${maintainer}' is not a name and an address")
endif()
field(Description summary)
if(summary STREQUAL "" OR NOT control MATCHES "\n Description: [^\n]*\n  [^\n]")
  fail("the description needs a summary and a longer text under it")
endif()

# dpkg-shlibdeps names the packages of the libraries the executable loads.
field(Depends depends)
foreach(library libc6 libgtk-3-0 libwebkit2gtk-4.1-0 libsqlite3-0 "libstdc\\+\\+6")
  if(NOT depends MATCHES "(^|, )${library} \\(>= [^)]+\\)")
    fail("Depends: '${depends}' does not hold ${library} with a least version")
  endif()
endforeach()

# --- Files --------------------------------------------------------------------

# Each regular file as "mode owner path", e.g. "-rwxr-xr-x root/root ./usr/bin/velmarin".
dpkg_deb(listing --contents)
string(REPLACE "\n" ";" lines "${listing}")
set(files)
foreach(line IN LISTS lines)
  if(line MATCHES "^(-[rwx-]+) ([^ ]+) +[0-9]+ [0-9-]+ [0-9:]+ (.*)$")
    list(APPEND files "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
  elseif(line MATCHES "^[^d]")
    fail("not a regular file or folder: ${line}")
  endif()
endforeach()

get_filename_component(desktop_entry ${DESKTOP_ENTRY} NAME)
get_filename_component(metainfo ${METAINFO} NAME)
set(program "-rwxr-xr-x root/root")
set(data "-rw-r--r-- root/root")
set(expected
  "${program} ./usr/bin/velmarin"
  "${data} ./usr/share/applications/${desktop_entry}"
  "${data} ./usr/share/metainfo/${metainfo}"
  "${data} ./usr/share/man/man1/velmarin.1.gz"
  "${data} ./usr/share/doc/velmarin/copyright"
  "${data} ./usr/share/doc/velmarin/changelog.gz"
  "${data} ./usr/share/icons/hicolor/scalable/apps/velmarin.svg")
foreach(size 16 32 48 64 128 256)
  list(APPEND expected "${data} ./usr/share/icons/hicolor/${size}x${size}/apps/velmarin.png")
endforeach()

list(SORT files)
list(SORT expected)
if(NOT files STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${files})
  set(extra ${files})
  list(REMOVE_ITEM extra ${expected})
  list(JOIN missing "\n    " missing)
  list(JOIN extra "\n    " extra)
  fail("the files differ from the expected ones\n  missing:\n    ${missing}\n  not expected:\n    ${extra}")
endif()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "${DEB}:\n  ${report}")
endif()
message(STATUS "${DEB} holds its fields and files in place")
