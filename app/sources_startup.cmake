# The start-up enters the game's first scene, so the program links the scene libraries.
target_link_libraries(app_core PUBLIC game_model game_lobby game_restaurant)
target_link_libraries(app_core PRIVATE nlohmann_json::nlohmann_json)
if(TARGET app_tests)
  target_sources(app_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/game_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/startup_test.cpp
  )
endif()
