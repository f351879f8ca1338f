target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/android_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics.cpp
)
target_link_libraries(platform PRIVATE nlohmann_json::nlohmann_json)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/android_host_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/analytics_test.cpp
  )
  target_link_libraries(platform_tests PRIVATE nlohmann_json::nlohmann_json)
endif()
