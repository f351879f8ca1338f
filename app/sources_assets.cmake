# The build packs data/ into the program's packaged folder (<folder of the program>/package), so every
# build runs with real bundles and version files.
set(QB_RESOURCE_URL "" CACHE STRING "The resource server's base address (empty: the one in the settings file)")
set(QB_ASSET_VERSION "" CACHE STRING "The asset version (empty: the one in the settings file)")

file(GLOB_RECURSE _qb_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(QB_PACKAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/package)
set(_qb_package_stamp ${CMAKE_CURRENT_BINARY_DIR}/package.stamp)
add_custom_command(
  OUTPUT ${_qb_package_stamp}
  COMMAND quillbrook_bundler --data ${CMAKE_SOURCE_DIR}/data --package ${QB_PACKAGE_DIR}
          --resource-url "${QB_RESOURCE_URL}" --asset-version "${QB_ASSET_VERSION}"
  COMMAND ${CMAKE_COMMAND} -E touch ${_qb_package_stamp}
  DEPENDS quillbrook_bundler ${_qb_data_files}
  COMMENT "Packing data/ into asset bundles"
  VERBATIM)
add_custom_target(assets_package ALL DEPENDS ${_qb_package_stamp})
add_dependencies(quillbrook assets_package)

if(TARGET app_tests)
  add_dependencies(app_tests assets_package)
  target_sources(app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/assets_package_test.cpp)
  target_compile_definitions(app_tests PRIVATE QB_TEST_PACKAGE_DIR="${QB_PACKAGE_DIR}")
endif()
