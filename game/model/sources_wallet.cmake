target_sources(game_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reward_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_tag_extension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_currency_manager.cpp
)
if(TARGET game_model_tests)
  target_sources(game_model_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/reward_data_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/zarn_currency_manager_test.cpp
  )
endif()
