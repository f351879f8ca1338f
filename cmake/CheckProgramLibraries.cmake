# cmake -DPROGRAM=<program> -DSTATIC=<names> -P CheckProgramLibraries.cmake
# Fails when PROGRAM needs a shared library that the build links from its archive or opens only when
# used (STATIC, a list of names such as libsqlite3): a link line that brings one back as a shared
# library costs every launch its mapping and its place in every symbol search, with nothing else failing.
include(${CMAKE_CURRENT_LIST_DIR}/ReadNeededLibraries.cmake)
qb_read_needed_libraries(${PROGRAM} _needed)
# A program that links the C library dynamically names it: without it the list was not read right.
if(NOT _needed MATCHES "(^|;)libc\\.so")
  message(FATAL_ERROR "${PROGRAM}: no C library among the shared libraries read (${_needed})")
endif()
set(_found)
foreach(_name IN LISTS _needed)
  foreach(_static IN LISTS STATIC)
    if(_name MATCHES "^${_static}\\.so")
      list(APPEND _found "${_name}")
    endif()
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "${PROGRAM} needs ${_found} as shared libraries; the build links them from their "
    "archives or opens them only when used (see cmake/Dependencies.cmake)")
endif()
message(STATUS "${PROGRAM} needs ${_needed}")
