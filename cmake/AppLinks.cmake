# The addresses the game opens outside itself, build settings read from one generated header
# (build_settings/app_links.h) through the target app_link_settings: the privacy policy, the app's
# page in the store, the game's page on the social network with its page id, and the membership's
# renewal terms and terms of service.
set(QB_PRIVACY_POLICY_URL "https://quorvix.example/privacy-policy" CACHE STRING
  "The privacy policy's address, opened from the consent window")
set(QB_STORE_PAGE_URL "https://play.google.com/store/apps/details?id=com.quorvix.pantrova" CACHE STRING
  "The app's page in the store, opened from the rate-us window")
set(QB_SOCIAL_PAGE_URL "https://www.facebook.com/Pantrova" CACHE STRING
  "The game's page on the social network, opened from the like-us window")
set(QB_SOCIAL_PAGE_ID "Pantrova" CACHE STRING "The id of the game's page on the social network")
set(QB_SUBSCRIPTION_TERMS_URL "https://quorvix.example/subscription-terms" CACHE STRING
  "The membership's automatic renewal terms, opened from the membership window")
set(QB_TERMS_OF_SERVICE_URL "https://quorvix.example/terms-of-service" CACHE STRING
  "The terms of service, opened from the membership window")

foreach(_qb_link QB_PRIVACY_POLICY_URL QB_STORE_PAGE_URL QB_SOCIAL_PAGE_URL QB_SUBSCRIPTION_TERMS_URL
         QB_TERMS_OF_SERVICE_URL)
  if(NOT ${_qb_link} MATCHES "^https://[^ \"\\\\]+$")
    message(FATAL_ERROR "${_qb_link} must be an https:// address without blanks, quotes or backslashes")
  endif()
endforeach()
if(NOT QB_SOCIAL_PAGE_ID MATCHES "^[A-Za-z0-9._-]+$")
  message(FATAL_ERROR "QB_SOCIAL_PAGE_ID must be letters, digits, dots, dashes or underscores")
endif()

set(_qb_links_root ${CMAKE_BINARY_DIR}/generated/links)
configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/app_links.h.in
  ${_qb_links_root}/build_settings/app_links.h @ONLY)
add_library(app_link_settings INTERFACE)
target_include_directories(app_link_settings INTERFACE ${_qb_links_root})
