target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/social_sign_in.cpp)
