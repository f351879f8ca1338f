target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/crypto.cpp)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/crypto_test.cpp)
endif()
