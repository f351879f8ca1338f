target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/animator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/particle_effect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skeleton_animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skeleton_graphic.cpp
)
target_link_libraries(engine PRIVATE nlohmann_json::nlohmann_json)
if(TARGET engine_tests)
  target_sources(engine_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/animation_clock_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/animator_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/audio_source_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/camera_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/particle_effect_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/skeleton_animation_test.cpp
  )
endif()
