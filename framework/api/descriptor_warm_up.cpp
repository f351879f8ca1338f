#include "framework/api/descriptor_warm_up.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/generated_message_reflection.h>

#include "descriptor_tables.inc"  // kDescriptorTables, from framework/api/CMakeLists.txt

namespace vexa {
namespace {

// From the build's list of the schema's files (framework/api/CMakeLists.txt).
constexpr const char* kSchemaFiles[] = {QB_API_PROTO_FILES};

bool registered(const google::protobuf::internal::DescriptorTable& table) {
    if (!table.is_initialized) return false;
    for (int i = 0; i < table.num_deps; ++i)
        if (table.deps[i] && !registered(*table.deps[i])) return false;
    return true;
}

}  // namespace

void RegisterMessageDescriptions() {
    // The runner is what a generated file's static initialiser holds: it registers the file after the
    // files it imports, each once.
    for (const auto* table : kDescriptorTables) google::protobuf::internal::AddDescriptorsRunner{table};
}

bool MessageDescriptionsRegistered() {
    for (const auto* table : kDescriptorTables)
        if (!registered(*table)) return false;
    return true;
}

void BuildMessageDescriptions() {
    // The build leaves the files unregistered until a description is first asked for; registering one
    // here builds it with everything it imports and its types' reflection, under the library's own
    // lock, so the main thread asking for one meanwhile waits for it or finds it built.
    for (const auto* table : kDescriptorTables) google::protobuf::internal::AssignDescriptors(table);
    const google::protobuf::DescriptorPool& pool = *google::protobuf::DescriptorPool::generated_pool();
    for (const char* file : kSchemaFiles) pool.FindFileByName(file);
}

std::span<const char* const> MessageSchemaFiles() { return kSchemaFiles; }

}  // namespace vexa
