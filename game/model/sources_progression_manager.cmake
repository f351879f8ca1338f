target_sources(game_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/zarn_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_event_level.cpp
)
if(TARGET game_model_tests)
  target_sources(game_model_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/zarn_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/zarn_event_level_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/zarn_utils_animation_test.cpp
  )
  target_compile_definitions(game_model_tests PRIVATE QB_CONFIG_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endif()
