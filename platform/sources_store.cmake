# The in-app purchase store: its interface, the desktop store that keeps its purchases in a file of
# the data folder, and the signed receipts the game server checks.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/desktop_purchase_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/purchase_receipt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/purchase_store.cpp
)
target_link_libraries(platform PRIVATE nlohmann_json::nlohmann_json OpenSSL::Crypto)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/desktop_purchase_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/purchase_receipt_test.cpp
  )
  target_link_libraries(platform_tests PRIVATE nlohmann_json::nlohmann_json)
endif()
