# The share sheet, and the picture files a share hands it (JPEG through libjpeg, from its archive).
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/image_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/share_sheet.cpp
)
target_link_libraries(platform PRIVATE JPEG::JPEG)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/image_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/share_sheet_test.cpp
  )
  target_link_libraries(platform_tests PRIVATE JPEG::JPEG)
endif()
