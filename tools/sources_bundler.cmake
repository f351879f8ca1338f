# The bundle build: a library the tests use and the program the build runs.
add_library(bundler_core STATIC ${CMAKE_CURRENT_LIST_DIR}/bundler/bundler.cpp)
target_link_libraries(bundler_core PUBLIC framework PRIVATE nlohmann_json::nlohmann_json)

add_executable(quillbrook_bundler ${CMAKE_CURRENT_LIST_DIR}/bundler/main.cpp)
target_link_libraries(quillbrook_bundler PRIVATE bundler_core game_templates CLI11::CLI11)

qb_add_tests(bundler_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bundler/tests/bundler_test.cpp
  LIBS bundler_core
)
