target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ui_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_effect_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sorting_order_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_message_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waiting_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_empty_raycast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_empty_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_scroll_view.cpp)
if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/window_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/window_ui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/common_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/touch_area_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/dropdown_binding_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/scale_tween_anim_test.cpp)
  # The window tests open the authored window templates.
  target_compile_definitions(framework_tests PRIVATE QB_WINDOW_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endif()
