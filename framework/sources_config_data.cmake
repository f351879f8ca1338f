target_sources(framework PRIVATE ${CMAKE_CURRENT_LIST_DIR}/localize_config.cpp)
if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/shipped_data_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/config_data_forms_test.cpp
  )
endif()
