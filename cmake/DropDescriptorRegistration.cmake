# Copies a .pb.cc that protoc generated (IN) to OUT without the static initialiser that registers the
# file's description with the library's pool before main(). The generated code registers the file
# itself the first time a description of one of its types is asked for, and the program's warm-up
# helper registers every file of the schema beside the start-up (framework/api/descriptor_warm_up.cpp).
file(READ "${IN}" text)
set(runner "\nPROTOBUF_ATTRIBUTE_INIT_PRIORITY2 static ::_pbi::AddDescriptorsRunner [^\n]*")
string(REGEX MATCH "${runner}" found "${text}")
if(NOT found)
  # A protoc that writes the registration otherwise: the file keeps it (correct, only registered
  # before main()), and the build says so.
  message(WARNING "${IN}: no start-up registration found; the file registers before main()")
endif()
string(REGEX REPLACE "${runner}" "\n" text "${text}")
file(WRITE "${OUT}" "${text}")
