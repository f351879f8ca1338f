target_sources(app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/loading_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loading_scenes.cpp
)
if(TARGET app_tests)
  target_sources(app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/loading_scenes_test.cpp)
endif()
