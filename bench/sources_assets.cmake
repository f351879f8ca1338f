add_executable(assets_bench ${CMAKE_CURRENT_LIST_DIR}/assets_bench.cpp)
target_link_libraries(assets_bench PRIVATE engine benchmark::benchmark)
