# Carrying files in the executable as GLib resources.

find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

# velmarin_compile_resources(<c_name> XML <description> SOURCE_DIRS <dir>...
#                            DEPENDS <file or target>...)
# Compiles a GResource description into <c_name>.c and <c_name>.h in the
# current binary folder; <c_name>_get_resource() returns the bundle. Sets
# <c_name>_SOURCES in the caller's scope.
function(velmarin_compile_resources c_name)
  cmake_parse_arguments(ARG "" "XML" "SOURCE_DIRS;DEPENDS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${c_name})
  set(sourcedirs)
  foreach(dir IN LISTS ARG_SOURCE_DIRS)
    list(APPEND sourcedirs --sourcedir=${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${out}.c ${out}.h
    COMMAND ${GLIB_COMPILE_RESOURCES} ${sourcedirs} --c-name=${c_name} --generate-source --target=${out}.c ${ARG_XML}
    COMMAND ${GLIB_COMPILE_RESOURCES} ${sourcedirs} --c-name=${c_name} --generate-header --target=${out}.h ${ARG_XML}
    DEPENDS ${ARG_XML} ${ARG_DEPENDS}
    COMMENT "Compiling resources ${c_name}"
    VERBATIM)
  set(${c_name}_SOURCES ${out}.c ${out}.h PARENT_SCOPE)
endfunction()

# velmarin_embed_file_tree(<c_name> SOURCE_DIR <folder> TREE_PATH <path>
#                          PREFIX <resource prefix> DEPENDS <file or target>...)
# Carries every file below SOURCE_DIR, as found at build time, under
# PREFIX/TREE_PATH/<relative path>. The folder is listed again whenever one of
# DEPENDS changes (for a built folder: its stamp file and the target that
# writes it). Sets <c_name>_SOURCES in the caller's scope.
function(velmarin_embed_file_tree c_name)
  cmake_parse_arguments(ARG "" "SOURCE_DIR;TREE_PATH;PREFIX" "DEPENDS" ${ARGN})
  set(xml ${CMAKE_CURRENT_BINARY_DIR}/${c_name}.gresource.xml)
  set(write_xml ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_gresource_xml.cmake)
  add_custom_command(
    OUTPUT ${xml}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${ARG_SOURCE_DIR} -DTREE_PATH=${ARG_TREE_PATH} -DPREFIX=${ARG_PREFIX}
            -DOUTPUT=${xml} -P ${write_xml}
    DEPENDS ${write_xml} ${ARG_DEPENDS}
    COMMENT "Listing ${ARG_SOURCE_DIR} for ${c_name}"
    VERBATIM)
  velmarin_compile_resources(${c_name} XML ${xml} SOURCE_DIRS ${ARG_SOURCE_DIR} DEPENDS ${ARG_DEPENDS})
  set(${c_name}_SOURCES ${${c_name}_SOURCES} PARENT_SCOPE)
endfunction()
