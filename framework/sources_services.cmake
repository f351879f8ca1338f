target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/event_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listenable_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_pool_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/share_data_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/single_state_machine.cpp
)
if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/action_list_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/event_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/object_pool_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/share_data_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/single_state_machine_test.cpp
  )
endif()
