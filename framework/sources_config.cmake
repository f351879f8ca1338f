target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_value_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixed_point.cpp
)
if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/config_value_types_test.cpp)
endif()
