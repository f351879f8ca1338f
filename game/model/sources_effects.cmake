target_sources(game_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_model_components.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_point.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_path_executor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rotate_convert_animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sync_image_pivot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_time_skeletal_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_skeletal_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/huge_number_formatter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/earn_currency_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fly_effect_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_collect_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fly_effect_ui_extension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/follow_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bm_font_scale.cpp
)
target_link_libraries(game_model PRIVATE nlohmann_json::nlohmann_json)
if(TARGET game_model_tests)
  target_sources(game_model_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/scene_helpers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/skeletal_controllers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/huge_number_formatter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_helpers_test.cpp
  )
endif()
