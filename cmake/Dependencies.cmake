# Every library comes from a Debian package installed by scripts/setup.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
# The tables and saves are read with simdjson first (see engine/json_fields.cpp).
find_package(simdjson REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(Protobuf REQUIRED)
# Protobuf from its static archive (the same package): the shared library exports every one of its own
# symbols, and the loader looked each of them up at every launch, about half of its work.
find_library(QB_PROTOBUF_ARCHIVE libprotobuf.a)
if(QB_PROTOBUF_ARCHIVE AND TARGET protobuf::libprotobuf)
  find_package(ZLIB REQUIRED)
  set_target_properties(protobuf::libprotobuf PROPERTIES
    IMPORTED_LOCATION "${QB_PROTOBUF_ARCHIVE}"
    IMPORTED_LOCATION_RELEASE "${QB_PROTOBUF_ARCHIVE}"
    IMPORTED_LOCATION_DEBUG "${QB_PROTOBUF_ARCHIVE}")
  set_property(TARGET protobuf::libprotobuf APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB Threads::Threads)
endif()
find_package(libwebsockets CONFIG REQUIRED)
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
