#include "framework/api/descriptor_warm_up.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/api/tests/schema_support.h"

namespace vexa::testing {
namespace {

// The warm-up's list is the schema's whole: every file it names is a schema file and none is left out,
// so a file added to the schema and not to the build's list (or named wrongly) fails here.
TEST(DescriptorWarmUp, NamesEverySchemaFile) {
    std::set<std::string> schema;
    for (const auto* file : SchemaFiles()) schema.insert(file->name());
    int count = 0;
    const char* const* names = DescriptorWarmUp::SchemaFiles(count);
    std::set<std::string> listed(names, names + count);
    EXPECT_EQ(static_cast<int>(listed.size()), count);  // none twice
    EXPECT_EQ(listed, schema);
}

// The helper builds the descriptions while this thread asks for them too: both see the same ones.
TEST(DescriptorWarmUp, BuildsBesideLookUpsOnTheMainThread) {
    const google::protobuf::FileDescriptor* during = nullptr;
    {
        const DescriptorWarmUp warm_up;
        during = CLogin::descriptor()->file();
    }
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    int count = 0;
    const char* const* names = DescriptorWarmUp::SchemaFiles(count);
    for (int i = 0; i < count; ++i) EXPECT_NE(pool->FindFileByName(names[i]), nullptr) << names[i];
    EXPECT_EQ(pool->FindFileByName("proto/api/account.proto"), during);
}

}  // namespace
}  // namespace vexa::testing
