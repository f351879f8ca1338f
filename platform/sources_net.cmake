# The web socket client (libwebsockets) and the UDP socket (standalone Asio) of the socket layer.
# libwebsockets is opened by its ABI name (libwebsockets.so.17) when the socket service first starts,
# rather than linked: neither it nor the libraries it needs (libssl, libcrypto, libcap) are then part
# of the launch. Only its header is needed to build.
set(qb_lws_soname "libwebsockets.so.17")
if(TARGET websockets_shared)
  get_target_property(_qb_lws_configs websockets_shared IMPORTED_CONFIGURATIONS)
  foreach(_qb_lws_config IN LISTS _qb_lws_configs)
    get_target_property(_qb_lws_name websockets_shared IMPORTED_SONAME_${_qb_lws_config})
    if(_qb_lws_name)
      set(qb_lws_soname "${_qb_lws_name}")
      break()
    endif()
  endforeach()
endif()
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/web_socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/websockets_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/udp_socket.cpp
)
if(LIBWEBSOCKETS_INCLUDE_DIRS)
  target_include_directories(platform PRIVATE ${LIBWEBSOCKETS_INCLUDE_DIRS})
endif()
target_compile_definitions(platform PRIVATE QB_WEBSOCKETS_LIBRARY="${qb_lws_soname}")
target_link_libraries(platform PRIVATE ${CMAKE_DL_LIBS} asio_standalone Threads::Threads)
if(TARGET platform_tests)
  # A library that holds only the first two of the client's entry points, for the loader's tests.
  add_library(partial_websockets_library MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/partial_websockets_library.cpp)
  target_compile_options(partial_websockets_library PRIVATE -fno-sanitize=all)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/web_socket_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/websockets_library_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/udp_socket_test.cpp
  )
  if(LIBWEBSOCKETS_INCLUDE_DIRS)
    target_include_directories(platform_tests PRIVATE ${LIBWEBSOCKETS_INCLUDE_DIRS})
  endif()
  target_compile_definitions(platform_tests PRIVATE
    QB_WEBSOCKETS_LIBRARY="${qb_lws_soname}"
    QB_PARTIAL_WEBSOCKETS_LIBRARY="$<TARGET_FILE:partial_websockets_library>")
  add_dependencies(platform_tests partial_websockets_library)
  target_link_libraries(platform_tests PRIVATE platform_testing asio_standalone)

  # The client built once more under a library name no system has: the library is loaded once per
  # process, so a process that cannot open it is a test binary of its own, without the test servers
  # (which would load the real one).
  add_library(web_socket_without_library STATIC
    ${CMAKE_CURRENT_LIST_DIR}/web_socket.cpp
    ${CMAKE_CURRENT_LIST_DIR}/websockets_library.cpp
  )
  if(LIBWEBSOCKETS_INCLUDE_DIRS)
    target_include_directories(web_socket_without_library PRIVATE ${LIBWEBSOCKETS_INCLUDE_DIRS})
  endif()
  target_compile_definitions(web_socket_without_library PRIVATE
    QB_WEBSOCKETS_LIBRARY="libqb-absent-websockets.so.17")
  target_link_libraries(web_socket_without_library PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
  qb_add_tests(web_socket_without_library_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/web_socket_without_library_test.cpp
    LIBS web_socket_without_library
  )
endif()
