# cmake -DPROGRAM=<program> -DSOURCE=<main.cpp> -DOUTPUT=<program> -DCXX=<compiler> -P BareLaunch.cmake
# Builds a program from SOURCE that needs exactly the shared libraries PROGRAM needs, in its order:
# its launch is the loader's and those libraries' cost without any of PROGRAM's own code.
include(${CMAKE_CURRENT_LIST_DIR}/ReadNeededLibraries.cmake)
qb_read_needed_libraries(${PROGRAM} _needed)
list(TRANSFORM _needed PREPEND "-l:" OUTPUT_VARIABLE _libraries)
if(NOT _libraries)
  message(FATAL_ERROR "${PROGRAM} needs no shared library")
endif()
execute_process(COMMAND ${CXX} -O2 ${SOURCE} -o ${OUTPUT} -Wl,--no-as-needed ${_libraries}
  RESULT_VARIABLE _built)
if(NOT _built EQUAL 0)
  message(FATAL_ERROR "cannot link ${OUTPUT}")
endif()
