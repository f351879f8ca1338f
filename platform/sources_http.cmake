target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/http_client.cpp)
target_link_libraries(platform PRIVATE CURL::libcurl OpenSSL::SSL OpenSSL::Crypto)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/http_client_methods_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/http_client_test.cpp
  )
  target_link_libraries(platform_tests PRIVATE platform_testing)
endif()
