target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/machine_facts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_heap.cpp
)
if(TARGET platform_tests)
  target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/machine_facts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/process_heap_test.cpp
  )
endif()
