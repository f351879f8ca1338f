# The build settings the client and the local game server share, read by both from one generated
# header (build_settings/game_server.h) through the target game_server_settings. The defaults point
# at a local server started with `quillbrook-gameserver --port 8443`.
set(QB_API_HOST "https://127.0.0.1:8443" CACHE STRING
  "The game server's base address: https:// and the host (and port), no trailing slash")
set(QB_API_APP_ID "1000000000000001" CACHE STRING "The application id sent as \"appId\" (16 decimal digits)")
# The checksum constant is never written in the sources: set QB_LOGIN_CHECKSUM_CONSTANT for a release.
# Without it, the first configure of a build folder makes a random development constant, kept in that
# folder's cache, so the client and the local server of one build always agree.
if(NOT DEFINED CACHE{QB_LOGIN_CHECKSUM_CONSTANT})
  string(RANDOM LENGTH 40 _qb_generated_login_constant)
  set(QB_LOGIN_CHECKSUM_CONSTANT "${_qb_generated_login_constant}" CACHE STRING
    "The 40-character constant of the login checksum, shared by the client and the server (a generated development value unless set)")
  mark_as_advanced(QB_LOGIN_CHECKSUM_CONSTANT)
endif()

# The key the desktop purchase store signs its receipts with and the local game server checks them
# by; like the constant above, a generated development value kept in the build folder's cache unless set.
if(NOT DEFINED CACHE{QB_STORE_RECEIPT_KEY})
  string(RANDOM LENGTH 40 _qb_generated_receipt_key)
  set(QB_STORE_RECEIPT_KEY "${_qb_generated_receipt_key}" CACHE STRING
    "The 40-character key of the desktop store's receipt signatures, shared by the client and the server (a generated development value unless set)")
  mark_as_advanced(QB_STORE_RECEIPT_KEY)
endif()

if(NOT QB_API_HOST MATCHES "^https://[^/]+$")
  message(FATAL_ERROR "QB_API_HOST must be https:// followed by a host, without a path or trailing slash")
endif()
if(NOT QB_API_APP_ID MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "QB_API_APP_ID must be 16 decimal digits")
endif()
string(LENGTH "${QB_LOGIN_CHECKSUM_CONSTANT}" _qb_constant_length)
if(NOT _qb_constant_length EQUAL 40 OR QB_LOGIN_CHECKSUM_CONSTANT MATCHES "[\"\\\\]")
  message(FATAL_ERROR "QB_LOGIN_CHECKSUM_CONSTANT must be 40 characters, without quotes or backslashes")
endif()
string(LENGTH "${QB_STORE_RECEIPT_KEY}" _qb_key_length)
if(NOT _qb_key_length EQUAL 40 OR QB_STORE_RECEIPT_KEY MATCHES "[\"\\\\]")
  message(FATAL_ERROR "QB_STORE_RECEIPT_KEY must be 40 characters, without quotes or backslashes")
endif()

set(_qb_settings_root ${CMAKE_BINARY_DIR}/generated/settings)
configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/game_server.h.in
  ${_qb_settings_root}/build_settings/game_server.h @ONLY)
add_library(game_server_settings INTERFACE)
target_include_directories(game_server_settings INTERFACE ${_qb_settings_root})
