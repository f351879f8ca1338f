target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rect_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_input_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_raycast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_recycling_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_scroll_rect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_selectable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tween.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tween_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tweens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_components.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_dropdown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_toggle.cpp
)
target_link_libraries(engine PRIVATE nlohmann_json::nlohmann_json)
if(TARGET engine_tests)
  target_sources(engine_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/component_lookup_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ease_bounce_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/tween_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/tween_extras_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_components_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_dropdown_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_input_field_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_rect_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui_recycling_list_test.cpp
  )
endif()
