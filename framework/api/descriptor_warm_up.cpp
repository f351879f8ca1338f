#include "framework/api/descriptor_warm_up.h"

#include <google/protobuf/descriptor.h>

namespace vexa {
namespace {

// From the build's list of the schema's files (framework/api/CMakeLists.txt).
constexpr const char* kSchemaFiles[] = {QB_API_PROTO_FILES};

}  // namespace

void BuildMessageDescriptions() {
    // The generated pool builds a file with everything it imports, under its own lock, so the main
    // thread asking for one meanwhile waits for it or finds it built.
    const google::protobuf::DescriptorPool& pool = *google::protobuf::DescriptorPool::generated_pool();
    for (const char* file : kSchemaFiles) pool.FindFileByName(file);
}

std::span<const char* const> MessageSchemaFiles() { return kSchemaFiles; }

}  // namespace vexa
