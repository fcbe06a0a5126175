# Installs the build tree into an empty PREFIX and checks what landed there.
# Arguments (-D): BUILD_DIR, PREFIX, CONFIG (may be empty), BINDIR, DATADIR,
# MANDIR, DESKTOP_ENTRY and METAINFO (the sources of the desktop entry and of
# the AppStream file that must be installed) and VERSION (the project's).
foreach(argument BUILD_DIR PREFIX BINDIR DATADIR MANDIR DESKTOP_ENTRY METAINFO VERSION)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "check_install.cmake needs -D ${argument}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
set(config_argument)
if(CONFIG)
  set(config_argument --config ${CONFIG})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} ${config_argument}
  RESULT_VARIABLE install_result
  OUTPUT_VARIABLE install_output
  ERROR_VARIABLE install_output)
if(NOT install_result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${install_result}):\n${install_output}")
endif()

set(failures)
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

# The value of KEY in the installed desktop entry's [Desktop Entry] group.
get_filename_component(desktop_entry_name ${DESKTOP_ENTRY} NAME)
set(desktop_entry ${PREFIX}/${DATADIR}/applications/${desktop_entry_name})
function(desktop_value key out)
  file(STRINGS ${desktop_entry} lines REGEX "^${key}=")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${desktop_entry} has ${count} '${key}=' lines, expected 1")
  endif()
  string(REGEX REPLACE "^${key}=" "" value "${lines}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The width and height a PNG file declares in its IHDR chunk.
function(png_size file out)
  file(READ ${file} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    set(${out} "not a PNG" PARENT_SCOPE)
    return()
  endif()
  file(READ ${file} width_hex OFFSET 16 LIMIT 4 HEX)
  file(READ ${file} height_hex OFFSET 20 LIMIT 4 HEX)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  set(${out} "${width}x${height}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS ${desktop_entry})
  message(FATAL_ERROR "no desktop entry installed at ${desktop_entry}")
endif()

# The entry's command and icon must name what was installed. The command is
# the program followed by the file the desktop hands it (%f), so that "Open
# With" and a double-click on a SQLite file open it.
desktop_value(Exec exec)
desktop_value(Icon icon)
if(NOT exec MATCHES "^([^ ]+) %f$")
  fail("Exec=${exec} does not hand the program the file to open (\"<program> %f\")")
endif()
set(executable ${PREFIX}/${BINDIR}/${CMAKE_MATCH_1})
desktop_value(MimeType media_types)
foreach(type application/vnd.sqlite3 application/x-sqlite3)
  string(FIND "${media_types}" "${type}" at)
  if(at EQUAL -1)
    fail("MimeType=${media_types} does not name ${type}")
  endif()
endforeach()
if(NOT EXISTS ${executable} OR IS_DIRECTORY ${executable})
  fail("Exec=${exec}, but ${executable} was not installed")
else()
  execute_process(COMMAND test -x ${executable} RESULT_VARIABLE not_executable)
  if(not_executable)
    fail("${executable} is not executable")
  endif()
endif()

set(theme ${PREFIX}/${DATADIR}/icons/hicolor)
foreach(size 16 32 48 64 128 256)
  set(png ${theme}/${size}x${size}/apps/${icon}.png)
  if(NOT EXISTS ${png})
    fail("Icon=${icon}, but ${png} was not installed")
    continue()
  endif()
  png_size(${png} actual)
  if(NOT actual STREQUAL "${size}x${size}")
    fail("${png} is ${actual}, expected ${size}x${size}")
  endif()
endforeach()

set(svg ${theme}/scalable/apps/${icon}.svg)
if(NOT EXISTS ${svg})
  fail("Icon=${icon}, but ${svg} was not installed")
else()
  file(READ ${svg} svg_text)
  if(NOT svg_text MATCHES "<svg[ \t\r\n]")
    fail("${svg} is not an SVG image")
  endif()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DESKTOP_ENTRY} ${desktop_entry}
                RESULT_VARIABLE desktop_differs)
if(desktop_differs)
  fail("the installed desktop entry differs from ${DESKTOP_ENTRY}")
endif()

# The AppStream file: installed whole under the application's id, which names
# the desktop entry too, launching that entry, its newest release the
# project's version.
get_filename_component(metainfo_name ${METAINFO} NAME)
set(metainfo ${PREFIX}/${DATADIR}/metainfo/${metainfo_name})
if(NOT EXISTS ${metainfo})
  fail("no AppStream file installed at ${metainfo}")
else()
  file(READ ${metainfo} metainfo_text)
  string(REGEX MATCH "<id>([^<]*)</id>" _ "${metainfo_text}")
  set(app_id "${CMAKE_MATCH_1}")
  if(NOT metainfo_name STREQUAL "${app_id}.metainfo.xml")
    fail("${metainfo_name} does not name the application's id '${app_id}'")
  endif()
  if(NOT desktop_entry_name STREQUAL "${app_id}.desktop")
    fail("the desktop entry ${desktop_entry_name} is not named by the application's id '${app_id}'")
  endif()
  string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" _ "${metainfo_text}")
  if(NOT CMAKE_MATCH_1 STREQUAL desktop_entry_name)
    fail("the AppStream file launches '${CMAKE_MATCH_1}', not ${desktop_entry_name}")
  endif()
  string(REGEX MATCH "<release version=\"([^\"]*)\"" _ "${metainfo_text}")
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    fail("the AppStream file's newest release is '${CMAKE_MATCH_1}', not the project's version ${VERSION}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${METAINFO} ${metainfo}
                  RESULT_VARIABLE metainfo_differs)
  if(metainfo_differs)
    fail("the installed AppStream file differs from ${METAINFO}")
  endif()
endif()

# The manual page and what Debian asks of every package's documentation.
foreach(file ${MANDIR}/man1/velmarin.1.gz ${DATADIR}/doc/velmarin/copyright ${DATADIR}/doc/velmarin/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${file})
    fail("${PREFIX}/${file} was not installed")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "installed tree under ${PREFIX} is incomplete:\n  ${report}")
endif()
message(STATUS "installed tree under ${PREFIX} is complete")
