# The web socket client (libwebsockets) and the UDP socket (standalone Asio) of the socket layer.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/web_socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/udp_socket.cpp
)
target_link_libraries(platform PRIVATE websockets asio_standalone Threads::Threads)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/web_socket_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/udp_socket_test.cpp
  )
  target_link_libraries(platform_tests PRIVATE platform_testing websockets asio_standalone)
endif()
