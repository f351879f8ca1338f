target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/json_fields.cpp ${CMAKE_CURRENT_LIST_DIR}/json_direct.cpp)
target_link_libraries(engine PRIVATE nlohmann_json::nlohmann_json simdjson::simdjson)
if(TARGET engine_tests)
  target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/json_fields_test.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/tests/json_document_test.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/tests/json_direct_test.cpp)
endif()
