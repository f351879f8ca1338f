# The ads mediation SDK: its interface and the desktop SDK that loads, shows and reports as told.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ads_sdk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_ads_sdk.cpp
)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/desktop_ads_sdk_test.cpp
  )
endif()
