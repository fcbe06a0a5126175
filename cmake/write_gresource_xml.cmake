# Run with `cmake -P` at build time: lists every file below SOURCE_DIR and
# writes a GResource description that carries each one under
# PREFIX/TREE_PATH/<its path below SOURCE_DIR>, to OUTPUT.
#
#   -DSOURCE_DIR=<folder> -DTREE_PATH=<e.g. frontend/dist> -DPREFIX=<e.g. /org/velmarin/page> -DOUTPUT=<file>

foreach(required SOURCE_DIR TREE_PATH PREFIX OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "write_gresource_xml: ${required} is not set")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "write_gresource_xml: ${SOURCE_DIR} is not a folder")
endif()

function(xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
list(SORT files)
xml_escape("${PREFIX}" prefix)
set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"${prefix}\">\n")
foreach(file IN LISTS files)
  xml_escape("${file}" name)
  xml_escape("${TREE_PATH}/${file}" alias)
  string(APPEND xml "    <file alias=\"${alias}\">${name}</file>\n")
endforeach()
string(APPEND xml "  </gresource>\n</gresources>\n")

file(WRITE "${OUTPUT}" "${xml}")
