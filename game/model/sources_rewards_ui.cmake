target_sources(game_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/common_reward_item_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/claim_reward_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_reward_tips_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buy_energy_window.cpp
)
if(TARGET game_model_tests)
  target_sources(game_model_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/reward_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/fly_effects_test.cpp
  )
  # The UI tests build their windows and effects from the shipped templates.
  target_compile_definitions(game_model_tests PRIVATE GAME_MODEL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endif()
