add_executable(config_bench ${CMAKE_CURRENT_LIST_DIR}/config_bench.cpp)
target_link_libraries(config_bench PRIVATE framework nlohmann_json::nlohmann_json benchmark::benchmark)
# The tables are read where they are authored, before the bundle tool packs them.
target_compile_definitions(config_bench PRIVATE QB_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
