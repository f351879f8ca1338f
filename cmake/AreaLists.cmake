# qb_include_area_lists(): includes every sources_<area>.cmake of the current folder. Each lists one
# area's sources with target_sources (absolute paths through CMAKE_CURRENT_LIST_DIR) on the folder's
# library, and its tests on the folder's test binary inside `if(TARGET <name>_tests)`, so areas
# built side by side never edit the same list.
macro(qb_include_area_lists)
  file(GLOB _qb_area_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sources_*.cmake)
  list(SORT _qb_area_lists)
  foreach(_qb_area_list IN LISTS _qb_area_lists)
    include(${_qb_area_list})
  endforeach()
endmacro()
