# qb_order_program_code(<target>): a release link places the code a whole play runs before the rest of
# the program's code, in the order cmake/program_code_order.ld gives (written by
# scripts/order-program-code). The kernel keeps a program's code resident in blocks of pages around each
# page run, so code that runs, spread among code that never does, kept nearly all of it resident.
# GCC with GNU ld only: the order is a linker script inserted before the default script's code.
function(qb_order_program_code target)
  set(_order ${CMAKE_SOURCE_DIR}/cmake/program_code_order.ld)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR NOT EXISTS ${_order})
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  target_link_options(${target} PRIVATE "LINKER:-T,${_order}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_order})
endfunction()
