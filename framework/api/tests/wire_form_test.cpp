// The encodings the schema fixes: tags, bytes and what a default leaves out.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>
#include <gtest/gtest.h>

#include <functional>

#include "framework/api/message_extension.h"
#include "framework/api/tests/schema_support.h"

namespace vexa::testing {
namespace {

Bytes Encode(const google::protobuf::Message& message) { return ToBytes(message.SerializeAsString()); }

// The tags of the top-level fields of an encoding, in the order written.
std::vector<std::uint32_t> Tags(const Bytes& bytes) {
    // The stream reads straight from the caller's bytes without copying them, and its constructor
    // takes the size as an int.
    google::protobuf::io::CodedInputStream input(bytes.data(), static_cast<int>(bytes.size()));
    std::vector<std::uint32_t> tags;
    // ReadTag gives 0 at the end of the input, and 0 is no valid tag, so it can end the loop.
    while (const std::uint32_t tag = input.ReadTag()) {
        tags.push_back(tag);
        // Skipping a length-delimited field passes over its whole content, so the tags of a nested
        // message do not enter the list. The wire type in the low three bits of the tag tells how
        // to skip, and tag >> 3 leaves the field number.
        if (!google::protobuf::internal::WireFormatLite::SkipField(&input, tag)) {
            ADD_FAILURE() << "the encoding breaks off in field " << (tag >> 3);
            break;
        }
    }
    return tags;
}

// Fills each message, encodes it and compares the tags in order, so a changed field number, wire
// type or writing order fails here. In the first list 10 is field 1 with a length (1 * 8 + 2), 24
// is field 3 as a varint (3 * 8 + 0) and 154 is field 19 with a length (19 * 8 + 2). Numbers may
// have gaps: a list that starts at 16 belongs to a type whose first field is number 2.
TEST(WireForm, EveryFieldIsWrittenUnderItsTagInNumberOrder) {
    struct Case {
        const google::protobuf::Descriptor* type;
        std::vector<std::uint32_t> tags;
    };
    // A tag is the field number times 8 plus the wire type; two-byte tags are listed by their value.
    const Case cases[] = {
        {Payment::descriptor(),
         {10, 18, 24, 32, 42, 50, 58, 66, 74, 82, 90, 96, 104, 114, 120, 130, 138, 154}},
        {CPreparePayment::descriptor(), {10, 16, 26}},
        {SPreparePayment::descriptor(), {10, 18}},
        {SVerifyPayment::descriptor(), {10, 18}},
        {CVerifyPayment::descriptor(), {10, 18, 26, 34, 42, 50, 58}},
        {CFulfillPayment::descriptor(), {10}},
        {SFulfillPayment::descriptor(), {10}},
        {CCheckSubPayments::descriptor(), {10, 18, 24}},
        {SCheckSubPayments::descriptor(), {10}},
        {SCheckSubPayments_SubscriptionResult::descriptor(), {10, 18, 24}},
        {ReqQuerySubstitution::descriptor(), {8, 18, 26, 32, 40}},
        {RespQuerySubstitution::descriptor(), {16}},
        {ReqClaimSubstitution::descriptor(), {8, 18, 24, 34, 42, 50, 56, 64}},
        {ReqDeleteSubstitution::descriptor(), {8, 18, 26}},
        {CUpdatePersona::descriptor(), {16, 24, 32, 40, 50, 56, 66, 74, 82}},
        {PlayerStarInfo::descriptor(), {8, 18, 26, 34, 40}},
        {SGetStarRank::descriptor(), {10}},
        {Profile::descriptor(), {10, 16, 24}},
        {CGetProfile::descriptor(), {16}},
        {SGetProfile::descriptor(), {10}},
        {CUpdateProfile::descriptor(), {10, 16}},
        {SUpdateProfile::descriptor(), {18}},
        {SBindApple::descriptor(), {138}},
        {APIError::descriptor(), {8, 18}},
        // Field 16 (platform) of the login request and field 30 of its reply take two bytes too.
        {SLogin::descriptor(), {8, 18, 26, 34, 40, 66, 74, 90, 98, 106, 112, 120, 130, 138, 146, 242}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->full_name());
        auto message = NewMessage(*c.type);
        FillEveryField(*message);
        EXPECT_EQ(Tags(Encode(*message)), c.tags);
    }
}

// Pins whole encodings, values included, where the test above checks tags only. Each message is
// built inside its lambda, so it is created under the trace that names the case.
TEST(WireForm, EncodingsGivenByteForByte) {
    struct Case {
        const char* name;
        std::function<Bytes()> encode;
        Bytes bytes;
    };
    const Case cases[] = {
        {"payment id p1",
         [] {
             // 10 is field 1 with a length, 2 is the length, and 112 and 49 are the characters p
             // and 1.
             CFulfillPayment m;
             m.set_payment_id("p1");
             return Encode(m);
         },
         {10, 2, 112, 49}},
        {"a field above 15 takes two tag bytes",
         [] {
             // Field 19 has the tag 154, which does not fit in seven bits. The low seven bits, 26,
             // go first with the continuation bit added (26 + 128 = 154), then the remaining 1.
             Payment m;
             m.set_localized_price("$1");
             return Encode(m);
         },
         {154, 1, 2, '$', '1'}},
        {"player properties with only the last field",
         [] {
             // The bytes 216 and 2 decode to 88 + 2 * 128 = 344, which is 43 * 8, so this is field
             // 43 as a varint.
             PlayerProperties m;
             m.set_max_level_id(3);
             return Encode(m);
         },
         {216, 2, 3}},
        {"claim count 1",
         [] {
             RespQuerySubstitution m;
             m.set_claimcount(1);
             return Encode(m);
         },
         {16, 1}},
        {"persona with max level 10 and country us",
         [] {
             CUpdatePersona m;
             m.set_max_level(10);
             m.set_country("us");
             return Encode(m);
         },
         {16, 10, 50, 2, 'u', 's'}},
        {"a negative time zone takes ten bytes",
         [] {
             // A negative int64 is written as its 64-bit two's complement, and 64 bits at seven a
             // byte need ten bytes. The low seven bits of -5 are 0x7B, or 0xFB with the
             // continuation bit, and the final 0x01 carries the top bit.
             ReqQuerySubstitution m;
             m.set_timezone(-5);
             return Encode(m);
         },
         {40, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"a UTC zone and an empty country are not written",
         [] {
             // Proto3 scalars without presence are left out at zero or empty, so a reader cannot
             // tell a value set to its default from one never set.
             ReqClaimSubstitution m;
             m.set_timezone(0);
             m.set_country("");
             m.set_player_id(9);
             return Encode(m);
         },
         {8, 9}},
        {"platform google",
         [] {
             CPreparePayment m;
             m.set_platform(PLATFORM_GOOGLE);
             return Encode(m);
         },
         {16, 1}},
        {"platform ios is the default",
         [] {
             CPreparePayment m;
             m.set_platform(PLATFORM_IOS);
             return Encode(m);
         },
         {}},
        {"a profile that is neither forced nor versioned writes its json only",
         [] {
             Profile m;
             m.set_json("{}");
             m.set_version(0);
             m.set_force(false);
             return Encode(m);
         },
         {10, 2, '{', '}'}},
        {"a present empty message is its tag and a zero length",
         [] {
             // Calling mutable_profile() is enough to make the field present, and an empty
             // submessage is still written, unlike an empty string.
             SGetProfile m;
             m.mutable_profile();
             return Encode(m);
         },
         {10, 0}},
        {"the packed list is one field of all varints",
         [] {
             // 34 is field 4 with a length, and 3 counts the bytes that follow, not the numbers.
             // 300 is 2 * 128 + 44, so it becomes 44 + 128 = 0xAC and then 0x02.
             CCreateMails m;
             m.add_player_sets(1);
             m.add_player_sets(300);
             return Encode(m);
         },
         {34, 3, 1, 0xAC, 0x02}},
        {"a map entry holds its key as field 1 and its value as field 2",
         [] {
             // 98 is field 12 with a length. The 7 covers four bytes of key (10, 2, e, n) and
             // three of value (18, 1, u). One entry keeps the bytes predictable, as protobuf
             // promises no order among map entries.
             Mail m;
             (*m.mutable_locale_links())["en"] = "u";
             return Encode(m);
         },
         {98, 7, 10, 2, 'e', 'n', 18, 1, 'u'}},
        {"verify with only the payment id",
         [] {
             CVerifyPayment m;
             m.set_payment_id("p");
             return Encode(m);
         },
         {10, 1, 'p'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.encode(), c.bytes);
    }
}

// The setters run in another order than the field numbers, which shows that the order of calls
// does not reach the encoding.
TEST(WireForm, ADeviceLoginCarriesOnlyItsFourFieldsInNumberOrder) {
    CLogin login;
    login.set_app_id("1234567890123456");
    login.set_platform(PLATFORM_GOOGLE);
    login.set_checksum("c");
    login.set_device_id("d");
    // 1 device_id, 2 checksum, 16 platform (two tag bytes), 27 app_id (two tag bytes).
    EXPECT_EQ(Tags(Encode(login)), (std::vector<std::uint32_t>{10, 18, 128, 218}));
}

// Five setters give four tags. COMPLAIN is the zero value of its enum, so message_type is not
// written, while the two texts, the platform and the player id differ from their defaults.
TEST(WireForm, AClientBuiltComplaintWritesItsSetFieldsOnly) {
    ComplainMessage message;
    message.set_platform(PLATFORM_GOOGLE);
    message.set_email("empty-email");
    message.set_message("help");
    message.set_player_id(5);
    message.set_message_type(ComplainMessage::COMPLAIN);
    EXPECT_EQ(Tags(Encode(message)), (std::vector<std::uint32_t>{8, 18, 42, 112}));
}

TEST(WireForm, EveryNewMessageEncodesToNothingAndNothingDecodesToANewMessage) {
    const auto types = SchemaMessageTypes();
    // Stops if types are missing, since an empty or short list would let the loop pass without
    // checking them.
    ASSERT_EQ(types.size(), 92u);
    for (const auto* type : types) {
        SCOPED_TRACE(type->full_name());
        auto fresh = NewMessage(*type);
        EXPECT_EQ(fresh->ByteSizeLong(), 0u);
        EXPECT_TRUE(fresh->SerializeAsString().empty());
        auto decoded = NewMessage(*type);
        // Filled beforehand so that parsing the empty text has to clear the old values. If it
        // merged instead, the comparison with the fresh message would fail.
        FillEveryField(*decoded);
        ASSERT_TRUE(MessageExtension::TryParse(*decoded, ""));
        EXPECT_TRUE(MessageExtension::Equals(*decoded, *fresh));
    }
}

TEST(WireForm, EveryFieldSurvivesARoundTripInEveryType) {
    for (const auto* type : SchemaMessageTypes()) {
        SCOPED_TRACE(type->full_name());
        auto message = NewMessage(*type);
        FillEveryField(*message);
        const std::string bytes = message->SerializeAsString();
        // Checks the size that protobuf computes against the bytes it really writes.
        EXPECT_EQ(bytes.size(), message->ByteSizeLong());
        auto decoded = NewMessage(*type);
        ASSERT_TRUE(MessageExtension::TryParse(*decoded, bytes));
        EXPECT_TRUE(MessageExtension::Equals(*decoded, *message));
        // Encoding the decoded copy again checks the bytes as well, apart from what Equals
        // compares.
        EXPECT_EQ(decoded->SerializeAsString(), bytes);
    }
}

}  // namespace
}  // namespace vexa::testing
