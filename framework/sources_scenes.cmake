target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scene_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_loading_scene.cpp
)
if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/scene_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/framework_start_test.cpp
  )
endif()
