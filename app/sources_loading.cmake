target_sources(app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/loading_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loading_scenes.cpp
)
if(TARGET app_tests)
  target_sources(app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/loading_scenes_test.cpp)
  # One test packs a changed copy of the data with the bundler.
  target_link_libraries(app_tests PRIVATE bundler_core nlohmann_json::nlohmann_json)
  target_compile_definitions(app_tests PRIVATE QB_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endif()
