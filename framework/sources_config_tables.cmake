target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_group_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_extension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buyenergybundle_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coinspin_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameguide_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inneractivity_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapconfig_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moreguestbundle_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/npc_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specialoffer_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tilematch_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winstreakactivity_config_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world_config_group.cpp
)
if(TARGET framework_tests)
  target_sources(framework_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/config_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/config_extension_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/shipped_config_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/config_schema_test.cpp
  )
endif()
if(TARGET framework_tests)
  # The shipped tables are checked where they are authored, before the bundle tool packs them.
  target_compile_definitions(framework_tests PRIVATE QB_CONFIG_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endif()
