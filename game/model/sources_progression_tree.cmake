target_sources(game_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/zarn_sublevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_level.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_round.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_world.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_restaurant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_restaurant_upgrade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarn_restaurant_upgrade_item.cpp
)
if(TARGET game_model_tests)
  target_sources(game_model_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/progression_tree_test.cpp
  )
endif()
if(TARGET game_model_tests)
  target_link_libraries(game_model_tests PRIVATE nlohmann_json::nlohmann_json)
endif()
