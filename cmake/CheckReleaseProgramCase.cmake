# cmake -DCHECK=<scripts/check-release-program> -DPROGRAM=<program> -P CheckReleaseProgramCase.cmake
# The release check run on a program built with the developer tools: it must fail, and name the debug
# window and a debug route of the game server, or it could never catch them in a release program.
execute_process(COMMAND bash ${CHECK} ${PROGRAM} RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _result EQUAL 1)
  message(FATAL_ERROR "the release check answered ${_result} for a program with the tools:\n${_out}")
endif()
foreach(_named "game::DebugWindow::" "/api/debug/account" "Debug/DebugWindow")
  string(FIND "${_out}" "${_named}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "the release check did not name ${_named}:\n${_out}")
  endif()
endforeach()
message(STATUS "the release check finds the tools in ${PROGRAM}")
