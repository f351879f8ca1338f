# The socket layer: NetManager, ProtocolManager and FakeProtocolServer.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/net_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net_protocol_dispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/protocol_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_protocol_server.cpp
)
target_link_libraries(framework PRIVATE protobuf::libprotobuf nlohmann_json::nlohmann_json)

if(TARGET framework_tests)
  # The tests' own messages, generated from tests/proto at build time.
  set(_qb_net_proto_out ${CMAKE_CURRENT_BINARY_DIR}/net_test_proto)
  file(MAKE_DIRECTORY ${_qb_net_proto_out}/framework)
  add_library(framework_net_test_proto STATIC ${CMAKE_CURRENT_LIST_DIR}/tests/proto/net_test.proto)
  protobuf_generate(TARGET framework_net_test_proto LANGUAGE cpp PROTOC_OUT_DIR ${_qb_net_proto_out}/framework)
  # Included as "framework/tests/proto/net_test.pb.h"; the generated source includes itself from its
  # own folder.
  target_include_directories(framework_net_test_proto
    PUBLIC ${_qb_net_proto_out}
    PRIVATE ${_qb_net_proto_out}/framework)
  target_link_libraries(framework_net_test_proto PUBLIC protobuf::libprotobuf)

  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/net_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/protocol_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/fake_protocol_server_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../platform/tests/web_socket_test_server.cpp
  )
  target_link_libraries(framework_tests PRIVATE framework_net_test_proto websockets asio_standalone)
endif()
