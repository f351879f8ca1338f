# cmake -DPROGRAM=<program> -DSOURCE=<main.cpp> -DOUTPUT=<program> -DCXX=<compiler> -P BareLaunch.cmake
# Builds a program from SOURCE that needs exactly the shared libraries PROGRAM needs, in its order:
# its launch is the loader's and those libraries' cost without any of PROGRAM's own code.
execute_process(COMMAND readelf -dW ${PROGRAM} OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _read)
if(NOT _read EQUAL 0)
  message(FATAL_ERROR "cannot read the dynamic section of ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" _entries "${_dynamic}")
set(_libraries)
foreach(_entry IN LISTS _entries)
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" _name "${_entry}")
  list(APPEND _libraries "-l:${_name}")
endforeach()
if(NOT _libraries)
  message(FATAL_ERROR "${PROGRAM} needs no shared library")
endif()
execute_process(COMMAND ${CXX} -O2 ${SOURCE} -o ${OUTPUT} -Wl,--no-as-needed ${_libraries}
  RESULT_VARIABLE _built)
if(NOT _built EQUAL 0)
  message(FATAL_ERROR "cannot link ${OUTPUT}")
endif()
