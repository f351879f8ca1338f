# The local game server: a library (its routes, checks, state and faults) that tests start in
# process, and the program quillbrook-gameserver that serves it until interrupted.
add_library(gameserver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gameserver/game_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameserver/server_certificates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameserver/server_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameserver/server_store.cpp
)
target_link_libraries(gameserver
  PUBLIC api platform
  PRIVATE platform_local_certificates
  PRIVATE game_server_settings PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto SQLite::SQLite3 Threads::Threads)

add_executable(quillbrook-gameserver ${CMAKE_CURRENT_LIST_DIR}/gameserver/main.cpp)
target_link_libraries(quillbrook-gameserver PRIVATE gameserver CLI11::CLI11)

qb_add_tests(gameserver_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gameserver/tests/game_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/gameserver/tests/server_setup_test.cpp
  LIBS gameserver platform game_server_settings OpenSSL::SSL
)
