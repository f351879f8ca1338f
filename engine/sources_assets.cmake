target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/asset_bundle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crc32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
)
target_link_libraries(engine PRIVATE nlohmann_json::nlohmann_json OpenSSL::Crypto)
if(TARGET engine_tests)
  target_sources(engine_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/asset_bundle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/crc32_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/resource_test.cpp
  )
endif()
