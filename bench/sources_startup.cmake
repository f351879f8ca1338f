add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE app_core benchmark::benchmark)
# The start-up reads the package the build lays out beside the program.
target_compile_definitions(startup_bench PRIVATE QB_TEST_PACKAGE_DIR="${CMAKE_BINARY_DIR}/app/package")
add_dependencies(startup_bench assets_package)
