// The shape of the schema as a whole: its files, their imports and what each holds.
#include <gtest/gtest.h>

#include <map>

#include "framework/api/tests/schema_support.h"

namespace vexa::testing {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// Adds a message and everything nested in it to the caller's counters. For a map field protobuf
// makes a hidden nested entry type, and map_key() is non-null only on such a type, so it is
// counted apart and not as a message. Enums declared at the top of a file belong to no message and
// are left to the caller.
void Count(const Descriptor& type, int& messages, int& enums, int& map_entries) {
    if (type.map_key()) {
        ++map_entries;
        return;
    }
    ++messages;
    enums += type.enum_type_count();
    for (int i = 0; i < type.nested_type_count(); ++i)
        Count(*type.nested_type(i), messages, enums, map_entries);
}

TEST(Schema, ThirteenFilesWithTheirImportsAndContents) {
    struct File {
        std::vector<std::string> imports;
        int messages;
        int enums;
        int map_entries;
    };
    // Imports are compared as vectors, so their order in the .proto file counts as well as their
    // names. The message column adds up to 92, the number of types wire_form_test.cpp expects.
    const std::map<std::string, File> expected = {
        {"proto/api/account.proto", {{"proto/common.proto", "proto/api/client_config.proto"}, 31, 0, 0}},
        {"proto/api/profile.proto", {{}, 9, 0, 0}},
        {"proto/common.proto", {{}, 3, 5, 0}},
        {"proto/api/complain.proto", {{"proto/common.proto"}, 4, 0, 0}},
        {"proto/api/client_config.proto", {{}, 2, 0, 0}},
        {"proto/api/client_version.proto", {{"proto/common.proto"}, 2, 0, 0}},
        {"proto/api/payment.proto", {{"proto/common.proto"}, 10, 2, 0}},
        {"proto/api/subscription.proto", {{"proto/common.proto"}, 6, 0, 0}},
        {"proto/api/persona.proto", {{"proto/common.proto"}, 5, 0, 0}},
        {"proto/api/mail.proto", {{"proto/common.proto"}, 10, 0, 4}},
        {"proto/api/activity.proto", {{}, 7, 0, 0}},
        {"proto/api/bi.proto", {{}, 2, 3, 0}},
        {"proto/error_code.proto", {{}, 1, 1, 0}},
    };
    std::map<std::string, File> actual;
    for (const auto* file : SchemaFiles()) {
        SCOPED_TRACE(file->name());
        EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
        EXPECT_EQ(file->package(), "");
        EXPECT_EQ(file->service_count(), 0);
        EXPECT_EQ(file->extension_count(), 0);
        // The int members of File have no initialisers. operator[] value-initialises a new entry,
        // which sets them to zero before Count starts adding.
        File& found = actual[file->name()];
        for (int i = 0; i < file->dependency_count(); ++i)
            found.imports.push_back(file->dependency(i)->name());
        // The file's own enums are assigned first and Count then adds the nested ones. Assigning
        // after the loop would lose the nested ones.
        found.enums = file->enum_type_count();
        for (int i = 0; i < file->message_type_count(); ++i)
            Count(*file->message_type(i), found.messages, found.enums, found.map_entries);
    }
    // Equal sizes together with each expected name being found rule out a surplus file.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, file] : expected) {
        SCOPED_TRACE(name);
        // Stops before the lookups below, where operator[] would insert an empty entry for an
        // absent name.
        ASSERT_EQ(actual.count(name), 1u);
        EXPECT_EQ(actual[name].imports, file.imports);
        EXPECT_EQ(actual[name].messages, file.messages);
        EXPECT_EQ(actual[name].enums, file.enums);
        EXPECT_EQ(actual[name].map_entries, file.map_entries);
    }
}

TEST(Schema, UsesOnlyTheFieldKindsTheMessagesAreBuiltFor) {
    int packed = 0;
    int maps = 0;
    for (const auto* type : SchemaMessageTypes()) {
        // Starts again for each message. Field numbers begin at 1, so 0 lets the first field pass.
        int last_number = 0;
        for (int i = 0; i < type->field_count(); ++i) {
            const FieldDescriptor* field = type->field(i);
            SCOPED_TRACE(field->full_name());
            EXPECT_GT(field->number(), last_number);  // declared in number order
            last_number = field->number();
            EXPECT_EQ(field->containing_oneof(), nullptr);
            // In proto3 a single message field has presence by nature, while a scalar gets it only
            // through the optional keyword or a oneof.
            EXPECT_FALSE(field->has_presence() && !field->message_type());
            switch (field->type()) {
                case FieldDescriptor::TYPE_UINT64:
                case FieldDescriptor::TYPE_INT64:
                case FieldDescriptor::TYPE_UINT32:
                case FieldDescriptor::TYPE_BOOL:
                case FieldDescriptor::TYPE_ENUM:
                case FieldDescriptor::TYPE_STRING:
                case FieldDescriptor::TYPE_MESSAGE:
                    break;
                // Kinds such as int32, sint32, double and bytes end up here, so using one in the
                // schema means extending the list above.
                default:
                    ADD_FAILURE() << "a field of kind " << field->type_name();
            }
            // Proto3 packs repeated numbers, bools and enums by default. Strings and messages
            // cannot be packed.
            if (field->is_packed()) ++packed;
            if (field->is_map()) {
                ++maps;
                EXPECT_EQ(field->file()->name(), "proto/api/mail.proto");
                EXPECT_EQ(field->message_type()->map_key()->type(), FieldDescriptor::TYPE_STRING);
            }
            if (field->is_repeated() && !field->is_map() && !field->message_type()) {
                // Lists of scalars are texts, but for the one packed list of numbers.
                EXPECT_TRUE(field->type() == FieldDescriptor::TYPE_STRING ||
                            field->full_name() == "CCreateMails.player_sets");
            }
        }
    }
    // Agrees with the four map entries expected of mail.proto. A total of one, with the named
    // lookup below, shows that player_sets is the packed list and that there is no other.
    EXPECT_EQ(packed, 1);
    EXPECT_EQ(maps, 4);
    EXPECT_TRUE(CCreateMails::descriptor()->FindFieldByName("player_sets")->is_packed());
}

}  // namespace
}  // namespace vexa::testing
