target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/analytics_enums.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bi_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_manager.cpp
)
if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/analytics_events_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/bi_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/native_manager_test.cpp
  )
endif()
