#include "framework/api/descriptor_warm_up.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "framework/api/tests/schema_support.h"

namespace vexa::testing {
namespace {

// The warm-up's list is the schema's whole: every file it names is a schema file and none is left out,
// so a file added to the schema and not to the build's list (or named wrongly) fails here.
TEST(MessageDescriptions, NamesEverySchemaFile) {
    std::set<std::string> schema;
    for (const auto* file : SchemaFiles()) schema.insert(file->name());
    const auto names = MessageSchemaFiles();
    std::set<std::string> listed(names.begin(), names.end());
    EXPECT_EQ(listed.size(), names.size());  // none twice
    EXPECT_EQ(listed, schema);
}

// Nothing registers the schema before main() (the build drops the generated files' registration),
// and after the registration every file and each file it imports is: a request on one thread then
// registers nothing beside a look-up on another.
TEST(MessageDescriptions, RegistersEveryFileAndEachItImports) {
    if (MessageDescriptionsRegistered())
        GTEST_SKIP() << "an earlier test in this process registered the schema";
    RegisterMessageDescriptions();
    EXPECT_TRUE(MessageDescriptionsRegistered());
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    for (const char* name : MessageSchemaFiles()) EXPECT_NE(pool->FindFileByName(name), nullptr) << name;
}

// The helper builds the descriptions while this thread asks for them too: both see the same ones.
TEST(MessageDescriptions, BuildsBesideLookUpsOnTheMainThread) {
    RegisterMessageDescriptions();  // as the program does before it starts the helper
    const google::protobuf::FileDescriptor* during = nullptr;
    {
        const std::jthread warm_up(BuildMessageDescriptions);
        during = CLogin::descriptor()->file();
    }
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    for (const char* name : MessageSchemaFiles()) EXPECT_NE(pool->FindFileByName(name), nullptr) << name;
    EXPECT_EQ(pool->FindFileByName("proto/api/account.proto"), during);
}

}  // namespace
}  // namespace vexa::testing
