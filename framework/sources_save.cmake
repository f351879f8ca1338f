# The save store, its containers and records, and the cipher of the protected key-value entries.

# The cipher key and initialisation vector of the protected entries are build settings, the same on
# every device: a save written under one key cannot be read under another. The defaults serve
# development builds only; a release build sets its own, for example
#   cmake -DQB_SAVE_CIPHER_KEY=<64 hex digits> -DQB_SAVE_CIPHER_IV=<32 hex digits> ...
set(QB_SAVE_CIPHER_KEY_DEVELOPMENT "75b2673127ed8c3c6217517329a2f2283d6d4bc8d0d371754fca93f48d005cd5")
set(QB_SAVE_CIPHER_IV_DEVELOPMENT "952f1812eaa4d72ea101a097ff3d633e")
set(QB_SAVE_CIPHER_KEY "${QB_SAVE_CIPHER_KEY_DEVELOPMENT}" CACHE STRING
    "AES-256 key of the save and the other protected key-value entries (64 hex digits)")
set(QB_SAVE_CIPHER_IV "${QB_SAVE_CIPHER_IV_DEVELOPMENT}" CACHE STRING
    "AES initialisation vector of the protected key-value entries (32 hex digits)")

function(qb_save_cipher_bytes hex digits out)
  string(LENGTH "${hex}" length)
  if(NOT length EQUAL digits OR NOT hex MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "${out}: expected ${digits} hexadecimal digits, got '${length}' characters")
  endif()
  string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "0x\\1, " bytes "${hex}")
  string(REGEX REPLACE ", $" "" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()
qb_save_cipher_bytes("${QB_SAVE_CIPHER_KEY}" 64 QB_SAVE_CIPHER_KEY_BYTES)
qb_save_cipher_bytes("${QB_SAVE_CIPHER_IV}" 32 QB_SAVE_CIPHER_IV_BYTES)
set(QB_SAVE_CIPHER_DIR ${CMAKE_CURRENT_BINARY_DIR}/save_cipher)
file(CONFIGURE OUTPUT ${QB_SAVE_CIPHER_DIR}/save_cipher_settings.h CONTENT [[
#pragma once
// Written by framework/sources_save.cmake from QB_SAVE_CIPHER_KEY and QB_SAVE_CIPHER_IV.
namespace vexa::save_cipher {
inline constexpr unsigned char kKey[32] = {@QB_SAVE_CIPHER_KEY_BYTES@};
inline constexpr unsigned char kIv[16] = {@QB_SAVE_CIPHER_IV_BYTES@};
}  // namespace vexa::save_cipher
]] @ONLY)
# Only the cipher's own source sees the generated header.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/rijndael_utils.cpp PROPERTIES
  INCLUDE_DIRECTORIES ${QB_SAVE_CIPHER_DIR})

target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/activity_data_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/activity_group_data_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/api_auth_data_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cook_achivement_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cook_bingo_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cook_gallery_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cook_level_result_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cook_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cook_upgrade_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_task_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popup_data_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/restaurant_data_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rijndael_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storage_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storage_registry.cpp
)

if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/rijndael_utils_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/save_crash_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/save_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/storage_containers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/storage_manager_test.cpp
  )
  # The golden save files, and whether the build runs on the development cipher (then the stored form
  # of a known text is known too).
  target_compile_definitions(framework_tests PRIVATE
    QB_SAVE_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/tests/data")
  if(QB_SAVE_CIPHER_KEY STREQUAL QB_SAVE_CIPHER_KEY_DEVELOPMENT AND QB_SAVE_CIPHER_IV STREQUAL QB_SAVE_CIPHER_IV_DEVELOPMENT)
    target_compile_definitions(framework_tests PRIVATE QB_SAVE_CIPHER_IS_DEVELOPMENT_DEFAULT=1)
  endif()
endif()
