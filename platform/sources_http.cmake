# libcurl is opened by its ABI name (libcurl.so.4) when the first request needs it, or ahead of it by
# PreloadCurl, rather than linked: loading it and the libraries it pulls in is then no part of the
# launch. Only its header is needed to build.
list(GET CURL_LIBRARIES 0 qb_curl_file)
get_filename_component(qb_curl_file "${qb_curl_file}" REALPATH)
get_filename_component(qb_curl_file "${qb_curl_file}" NAME)
string(REGEX MATCH "^.*\\.so\\.[0-9]+" qb_curl_soname "${qb_curl_file}")
if(NOT qb_curl_soname)
  set(qb_curl_soname "libcurl.so.4")
endif()
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/http_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curl_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trust_store.cpp
)
target_include_directories(platform PRIVATE $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(platform PRIVATE QB_CURL_LIBRARY="${qb_curl_soname}")
# libssl likewise: its one entry point the client calls is found in the copy libcurl loaded.
target_link_libraries(platform PRIVATE ${CMAKE_DL_LIBS} Threads::Threads OpenSSL::Crypto)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/http_client_methods_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/http_client_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/trust_store_test.cpp
  )
  target_link_libraries(platform_tests PRIVATE platform_testing)
endif()
