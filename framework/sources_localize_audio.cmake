target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/localize_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/localize_text_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_manager.cpp)
if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/localize_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/audio_manager_test.cpp)
endif()
