# Every library comes from a Debian package installed by scripts/setup.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
# Targets use fmt::fmt-header-only: Debian ships no static fmt, and the few sources that format with it
# compile its functions in, which keeps libfmt off the list of libraries every launch maps.
# QB_UNNEEDED_LIBRARIES names the libraries the program must not need as shared ones (the test
# ProgramLibraries): those linked into it from their archives, and those it opens only when used.
set(QB_UNNEEDED_LIBRARIES libfmt)
find_package(nlohmann_json 3 REQUIRED)
# The tables and saves are read with simdjson first (see engine/json_fields.cpp).
find_package(simdjson REQUIRED)
find_package(OpenSSL 3 REQUIRED)
# libssl is never linked: its one entry point the HTTP layer calls is found in the copy libcurl loads.
list(APPEND QB_UNNEEDED_LIBRARIES libssl)
find_package(SQLite3 REQUIRED)
# SQLite from its static archive (the same package): nothing else the process loads uses it, and each
# shared library on the list costs every launch its mapping, its own relocations and a step in the
# search of every symbol the loader looks up past it.
find_library(QB_SQLITE3_ARCHIVE libsqlite3.a)
if(QB_SQLITE3_ARCHIVE AND TARGET SQLite::SQLite3)
  set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${QB_SQLITE3_ARCHIVE}")
  set_property(TARGET SQLite::SQLite3 APPEND PROPERTY INTERFACE_LINK_LIBRARIES m Threads::Threads ${CMAKE_DL_LIBS})
  list(APPEND QB_UNNEEDED_LIBRARIES libsqlite3)
endif()
find_package(JPEG REQUIRED)
# libjpeg from its static archive (the same package): only the share pictures use it, and a shared
# library costs every launch its mapping and its place in every symbol search.
find_library(QB_JPEG_ARCHIVE libjpeg.a)
if(QB_JPEG_ARCHIVE AND TARGET JPEG::JPEG)
  # FindJPEG names the shared library for the release configuration, which takes precedence there.
  set_target_properties(JPEG::JPEG PROPERTIES IMPORTED_LOCATION "${QB_JPEG_ARCHIVE}"
    IMPORTED_LOCATION_RELEASE "${QB_JPEG_ARCHIVE}" IMPORTED_LOCATION_DEBUG "${QB_JPEG_ARCHIVE}")
  list(APPEND QB_UNNEEDED_LIBRARIES libjpeg)
endif()
find_package(CURL REQUIRED)
# Opened by the HTTP layer when it is first needed (platform/curl_library.*), never linked.
list(APPEND QB_UNNEEDED_LIBRARIES libcurl)
find_package(CLI11 CONFIG REQUIRED)
find_package(Protobuf REQUIRED)
# Protobuf from its static archive (the same package): the shared library exports every one of its own
# symbols, and the loader looked each of them up at every launch, about half of its work.
find_library(QB_PROTOBUF_ARCHIVE libprotobuf.a)
if(QB_PROTOBUF_ARCHIVE AND TARGET protobuf::libprotobuf)
  find_package(ZLIB REQUIRED)
  include(${CMAKE_CURRENT_LIST_DIR}/LazyProtobufArchive.cmake)
  qb_lazy_protobuf_archive(${QB_PROTOBUF_ARCHIVE} ${CMAKE_BINARY_DIR}/protobuf_archive _qb_protobuf_linked)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QB_PROTOBUF_ARCHIVE})
  set_target_properties(protobuf::libprotobuf PROPERTIES
    IMPORTED_LOCATION "${_qb_protobuf_linked}"
    IMPORTED_LOCATION_RELEASE "${_qb_protobuf_linked}"
    IMPORTED_LOCATION_DEBUG "${_qb_protobuf_linked}")
  set_property(TARGET protobuf::libprotobuf APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB Threads::Threads)
  list(APPEND QB_UNNEEDED_LIBRARIES libprotobuf)
endif()
find_package(libwebsockets CONFIG REQUIRED)
# The web socket client opens the shared libwebsockets when its service starts (platform/sources_net.cmake)
# and only the test server links it; libcap, which only libwebsockets needs, comes with it then.
list(APPEND QB_UNNEEDED_LIBRARIES libwebsockets libcap)
# Standalone Asio is header-only; it only needs its header and threads.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(asio_standalone INTERFACE)
target_include_directories(asio_standalone INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(asio_standalone INTERFACE ASIO_STANDALONE)
target_link_libraries(asio_standalone INTERFACE Threads::Threads)
# Local HTTPS servers on 127.0.0.1: the tests' resource server and the local game server.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(QB_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QB_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
