target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/object_template.cpp)
target_link_libraries(engine PRIVATE nlohmann_json::nlohmann_json)
if(TARGET engine_tests)
  target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/component_fields_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/tests/object_template_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/tests/object_template_text_test.cpp)
endif()
if(TARGET engine_tests)
  # The shipped templates are checked where they are authored.
  target_compile_definitions(engine_tests PRIVATE QB_TEMPLATE_DATA_DIR="${CMAKE_SOURCE_DIR}/data/Prefab")
endif()
