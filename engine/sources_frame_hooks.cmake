if(TARGET engine_tests)
  target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/frame_hook_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/tests/frame_services_test.cpp)
endif()
