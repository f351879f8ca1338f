# Runs the include check over one-file trees, each made of a source and the file it includes, and
# fails when the check refuses an include the layers allow or lets through one they forbid.
#   cmake -DROOT=<repository> -DWORK=<scratch folder> -P cmake/CheckIncludeDirectionsCases.cmake
if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "ROOT and WORK must be set")
endif()

# source | the file it includes | refused or accepted
set(_cases
  "game/model/wallet.cpp|game/testing/ui_test_helpers.h|refused"
  "game/restaurant/kitchen.h|game/testing/game_window_ui.h|refused"
  "debug/restaurant_robot.cpp|game/testing/zarn_manager_fixture.h|refused"
  "game/model/tests/wallet_test.cpp|game/testing/ui_test_helpers.h|accepted"
  "game/events/battle_pass/tests/pass_fixture.h|game/testing/ui_test_helpers.h|accepted"
  "debug/tests/robot_test.cpp|game/testing/zarn_manager_fixture.h|accepted"
  "game/testing/ui_test_helpers.h|game/testing/game_window_ui.h|accepted"
  "game/lobby/tests/lobby_test.cpp|game/restaurant/tests/level_fixture.h|refused"
  "game/lobby/lobby_scene.cpp|game/restaurant/restaurant_scene.h|refused"
)

set(_faults "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _inc)
  list(GET _parts 2 _want)
  set(_tree ${WORK}/include_case)
  file(REMOVE_RECURSE ${_tree})
  file(WRITE ${_tree}/${_file} "#include \"${_inc}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${_tree} -P ${ROOT}/cmake/CheckIncludeDirections.cmake
    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(_want STREQUAL "refused")
    # The error text comes wrapped into lines.
    string(REGEX REPLACE "[ \t\r\n]+" " " _flat "${_err}")
    string(FIND "${_flat}" "${_file}: includes ${_inc}" _named)
    if(_result EQUAL 0 OR _named EQUAL -1)
      list(APPEND _faults "${_file} including ${_inc} was not refused by name:\n${_out}${_err}")
    endif()
  elseif(NOT _result EQUAL 0)
    list(APPEND _faults "${_file} including ${_inc} was refused:\n${_err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK}/include_case)

if(_faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "${_text}")
endif()
list(LENGTH _cases _count)
message(STATUS "the include check decides all ${_count} cases")
