# Checks that the installed executable carries none of the test hooks: no
# symbol of the shell's testing library (the controller that drives the
# window, runWithController) and no stand-in dialogs.
# Arguments (-D): NM (the nm program), EXECUTABLE (the installed program).
foreach(argument NM EXECUTABLE)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "check_no_test_hooks.cmake needs -D ${argument}=...")
  endif()
endforeach()

execute_process(
  COMMAND ${NM} -C ${EXECUTABLE}
  RESULT_VARIABLE nm_result
  OUTPUT_VARIABLE symbols
  ERROR_VARIABLE nm_error)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${NM} -C ${EXECUTABLE} failed (${nm_result}): ${nm_error}")
endif()
# A stripped executable would pass any check: the one installed keeps its symbols.
if(NOT symbols MATCHES "velmarin::shell::run\\(")
  message(FATAL_ERROR "${EXECUTABLE} names no velmarin::shell::run; nm cannot read its symbols")
endif()

string(REGEX MATCHALL "[^\n]*(shell::gtk::testing::|Controller|StandIn|runWithController)[^\n]*" hooks "${symbols}")
if(hooks)
  list(JOIN hooks "\n  " listed)
  message(FATAL_ERROR "${EXECUTABLE} carries test hooks:\n  ${listed}")
endif()
message(STATUS "${EXECUTABLE}: no test hook among its symbols")
