if(QB_BUILD_TESTS)
  enable_testing()
  include(GoogleTest)
endif()

# qb_add_tests(<target> SOURCES ... LIBS ... [TIMEOUT <s>]): one GoogleTest binary per library. The
# time-out only ends a test that hangs: a target whose tests do long fixed work gives one that its
# slowest test keeps under on a machine loaded by parallel builds and suites.
function(qb_add_tests target)
  if(NOT QB_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# The layers include only downwards; checked over the sources on every test run.
if(QB_BUILD_TESTS)
  add_test(NAME IncludeDirections
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludeDirections.cmake)
  # The check itself, over small made-up trees.
  add_test(NAME IncludeDirectionsCases
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/include_direction_cases
      -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludeDirectionsCases.cmake)
  # How the release program's code order is read from a link map and written (scripts/order-program-code).
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_Interpreter_FOUND)
    add_test(NAME ProgramCodeOrderCases
      COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/tests/order_program_code_test.py)
  endif()
  # The libraries linked from their archives stay off the program's list of shared libraries.
  add_test(NAME ProgramLibraries
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quillbrook> "-DSTATIC=${QB_UNNEEDED_LIBRARIES}"
      -P ${CMAKE_SOURCE_DIR}/cmake/CheckProgramLibraries.cmake)
endif()
