# cmake -DCHECK=<scripts/check-play-tables> -DTABLES=<kept copies> -DWORK=<a folder> -P CheckPlayTablesCase.cmake
# The table check run on stand-in programs that print the kept tables: it must pass when only the CPU
# line differs, and fail when one byte of one seed's table changes or a play ends with no table, or it
# could never catch a changed play.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# A stand-in `quillbrook play --all --seed N`: the kept table of seed N, a CPU line, then the change.
function(stand_in name change code)
  file(WRITE ${WORK}/${name}
       "#!/usr/bin/env bash\n"
       "seed=$4\n"
       "cat '${TABLES}'/seed-$seed.txt | ${change}\n"
       "echo \"cpu: 0.$RANDOM s for 1 frames, 1x real time\"\n"
       "exit ${code}\n")
  file(CHMOD ${WORK}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
stand_in(same "cat" 0)
stand_in(one_byte "if [ $seed = 42 ]; then sed '3s/passed/passec/'; else cat; fi" 0)
stand_in(no_table "if [ $seed = 1 ]; then head -c 0; else cat; fi" 1)

foreach(_case "same;0" "one_byte;1" "no_table;1")
  list(GET _case 0 _name)
  list(GET _case 1 _expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QB_PLAY_TABLES=${TABLES} bash ${CHECK} ${WORK}/${_name}
                  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _result EQUAL _expected)
    message(FATAL_ERROR "the table check answered ${_result} for the stand-in '${_name}', not ${_expected}:\n${_out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
message(STATUS "the table check passes the kept tables and catches a changed byte and a missing table")
