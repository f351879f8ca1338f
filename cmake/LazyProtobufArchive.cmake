# qb_lazy_protobuf_archive(<archive> <folder> <variable>): sets <variable> to a copy of the protobuf
# archive in <folder> whose descriptor.proto no longer registers its description before main(), or to
# <archive> itself (with a warning) where the archive is not laid out as this expects.
#
# That registration parses the library's own encoded description (the largest of all) at every
# launch, about half a million instructions before main(). Without it the library registers the file
# the first time a description of one of its types is asked for: DescriptorPool::generated_pool()
# asks for one before it answers, and every registration runs under the library's lock, as the
# schema's own files do without theirs (DropDescriptorRegistration.cmake).
function(qb_lazy_protobuf_archive archive folder variable)
  set(${variable} "${archive}" PARENT_SCOPE)
  # A copy made from this archive by this script is kept, so that a new configure relinks nothing.
  set(_copy "${folder}/libprotobuf.a")
  if(EXISTS "${_copy}" AND "${_copy}" IS_NEWER_THAN "${archive}"
     AND "${_copy}" IS_NEWER_THAN "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    set(${variable} "${_copy}" PARENT_SCOPE)
    return()
  endif()
  set(_member descriptor.pb.o)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND ${CMAKE_AR} x "${archive}" ${_member} WORKING_DIRECTORY "${folder}"
    RESULT_VARIABLE _extracted)
  if(NOT _extracted EQUAL 0 OR NOT EXISTS "${folder}/${_member}")
    message(WARNING "${archive} has no ${_member}: descriptor.proto registers before main()")
    return()
  endif()
  # The start-up call of priority 102 must be that registration and nothing else: one function that
  # hands descriptor.proto's table to the registering runner, calling nothing on its own.
  execute_process(COMMAND objdump -dr --section=.text.startup "${folder}/${_member}"
    OUTPUT_VARIABLE _code RESULT_VARIABLE _dumped)
  # objdump parts functions with a blank line.
  string(FIND "${_code}" "<_GLOBAL__sub_I.00102_" _start)
  set(_runner "")
  if(_start GREATER -1)
    string(SUBSTRING "${_code}" ${_start} -1 _runner)
    string(FIND "${_runner}" "\n\n" _end)
    string(SUBSTRING "${_runner}" 0 ${_end} _runner)
  endif()
  execute_process(COMMAND readelf -SW "${folder}/${_member}" OUTPUT_VARIABLE _sections)
  string(REGEX MATCHALL " \\.init_array\\.00102 +INIT_ARRAY" _arrays "${_sections}")
  list(LENGTH _arrays _array_count)
  if(NOT _dumped EQUAL 0 OR NOT _array_count EQUAL 1
     OR NOT _runner MATCHES "descriptor_table_google_2fprotobuf_2fdescriptor_2eproto"
     OR NOT _runner MATCHES "AddDescriptorsRunnerC1" OR _runner MATCHES "[ \t]call[ \t]")
    message(WARNING "${archive}: ${_member}'s start-up is not the expected registration alone; "
      "descriptor.proto registers before main()")
    return()
  endif()
  execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.init_array.00102
    --remove-section=.rela.init_array.00102 ${_member} WORKING_DIRECTORY "${folder}" RESULT_VARIABLE _stripped)
  file(COPY_FILE "${archive}" "${_copy}" RESULT _copied)
  if(_stripped EQUAL 0 AND _copied EQUAL 0)
    execute_process(COMMAND ${CMAKE_AR} r libprotobuf.a ${_member} WORKING_DIRECTORY "${folder}"
      RESULT_VARIABLE _replaced)
  endif()
  if(NOT _stripped EQUAL 0 OR NOT _copied EQUAL 0 OR NOT _replaced EQUAL 0)
    message(WARNING "cannot write the copy of ${archive}: descriptor.proto registers before main()")
    return()
  endif()
  set(${variable} "${_copy}" PARENT_SCOPE)
endfunction()
