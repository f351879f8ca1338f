# Link-time optimisation for the release program and the whole play in process, and for no other link.
# A GCC release build compiles every source into fat objects: each holds the compiler's intermediate
# form beside the machine code an ordinary compile gives. The two targets that ask for it
# (qb_link_time_optimise) are optimised across files at their link; every other link of the tree is
# told -fno-lto, which takes the machine code as it is (optimised as a plain compile optimises it), so
# the tools, the other benchmarks and their link times stay those of a plain build. GCC's linker
# plugin optimises any link that meets the intermediate form unless told -fno-lto, and -fno-lto wins
# over -flto wherever either stands, so the choice is made per target rather than by a later option
# overriding an earlier one.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QB_LINK_TIME_OPTIMISATION ON)
  add_compile_options(-flto -ffat-lto-objects)
  add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:QB_LINK_TIME_OPTIMISED>>>:-fno-lto>")
else()
  set(QB_LINK_TIME_OPTIMISATION OFF)
endif()

# How many of a link-time optimised link's partitions are compiled at once. Ninja offers no job
# server, so GCC's own "auto" would start one per processor on top of whatever else the build runs.
set(QB_LTO_JOBS 6 CACHE STRING "How many processes one link-time optimised link compiles in")

# qb_link_time_optimise(<target>): the target's release link optimises the whole program.
function(qb_link_time_optimise target)
  if(NOT QB_LINK_TIME_OPTIMISATION)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY QB_LINK_TIME_OPTIMISED ON)
  # GCC 12 warns at this link (only there: it inlines across files first) that moving the privacy
  # policy's address into the application's list of opened addresses reads its 39 bytes from a string's
  # 16-byte inner buffer (-Wstringop-overread). The move copies from that buffer only on the branch
  # where the string keeps its text there, which only a text of at most 15 characters does; the
  # 38-character address lives on the heap, so that branch never runs for it. GCC keeps the branch
  # because it cannot tell a fresh allocation from the inner buffer, and warns with the length it knows.
  # The debug build's AddressSanitizer runs that very tap (the agreement window's test) and reads
  # nothing out of bounds.
  target_link_options(${target} PRIVATE -flto=${QB_LTO_JOBS} -Wno-stringop-overread)
endfunction()
