# The attribution service's developer key is a build setting, never written in the source.
set(QB_ATTRIBUTION_DEV_KEY "" CACHE STRING "The attribution service's developer key (22 letters and digits)")
target_sources(app_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_analytics.cpp)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/game_analytics.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "QB_ATTRIBUTION_DEV_KEY=\"${QB_ATTRIBUTION_DEV_KEY}\"")
if(TARGET app_tests)
  target_sources(app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/game_analytics_test.cpp)
endif()
