// Decoding, merging, equality and hash of the server messages.
#include "framework/api/message_extension.h"

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "framework/api/message_text.h"
#include "framework/api/tests/schema_support.h"

namespace vexa::testing {
namespace {

// Decodes into a new message, so nothing from an earlier decode can mix in. A failure is reported
// with EXPECT because ASSERT can't be used in a function that returns a value; the test then goes
// on with the cleared message.
template <class T>
T Decode(const Bytes& bytes) {
    T message;
    std::string error;
    EXPECT_TRUE(MessageExtension::TryParse(message, ToText(bytes), &error)) << error;
    return message;
}

// Protobuf promises no order for map entries in this output, so the map tests below look up keys
// or use Equals instead of comparing bytes.
Bytes Encode(const google::protobuf::Message& message) { return ToBytes(message.SerializeAsString()); }

// The reference belongs to `message`, so pass a named message and not a temporary if the result is
// to be kept.
const google::protobuf::UnknownFieldSet& Unknown(const google::protobuf::Message& message) {
    return message.GetReflection()->GetUnknownFields(message);
}

// The tag bytes 146, 1 are a varint: 18 from the low seven bits plus 1 × 128 is 146, which is
// field 18 (146 >> 3) with wire type 2 (146 & 7). Its content is the one byte 'z'. Tag 10 is field
// 1, also length-delimited.
TEST(MessageDecoding, AnUndeclaredFieldIsKeptAndWrittenBackAfterTheDeclaredOnes) {
    // Field 18 of Payment does not exist; it arrives before a declared field.
    const Payment payment = Decode<Payment>({146, 1, 1, 'z', 10, 2, 'p', '1'});
    EXPECT_EQ(payment.payment_id(), "p1");
    ASSERT_EQ(Unknown(payment).field_count(), 1);
    EXPECT_EQ(Unknown(payment).field(0).number(), 18);
    // The bytes return in another order than they came: declared fields are written first, then
    // the unknown ones.
    EXPECT_EQ(Encode(payment), (Bytes{10, 2, 'p', '1', 146, 1, 1, 'z'}));
    EXPECT_EQ(MessageText::ToString(payment), R"({ "paymentId": "p1" })");
    Payment copy(payment);
    EXPECT_EQ(Encode(copy), Encode(payment));  // a copy keeps it too
}

TEST(MessageDecoding, ADeclaredNumberWithAnotherWireTypeIsKeptAsUnknown) {
    // player_id is a varint; here it comes length-delimited.
    const Bytes bytes{10, 1, 'x'};
    // Tag 10 is field 1 with wire type 2, while a varint player_id would come under tag 8. The
    // mismatch is no decoding error: the field keeps its default and the bytes survive for writing
    // back.
    const SLogin login = Decode<SLogin>(bytes);
    EXPECT_EQ(login.player_id(), 0u);
    EXPECT_EQ(Unknown(login).field_count(), 1);
    EXPECT_EQ(Encode(login), bytes);
    EXPECT_EQ(MessageText::ToString(login), "{ }");
}

// Each row names a reply type, bytes with field numbers that type doesn't declare, and how many
// fields must end up unknown. In the login row the tags 48, 56, 82, 152 1 and 232 1 are fields 6,
// 7, 10, 19 and 29; the closing 8, 7 is the declared player_id.
TEST(MessageDecoding, UnusedNumbersOfTheLoginReplyAndOfOtherRepliesAreKept) {
    struct Case {
        const char* name;
        // A factory instead of a message, so that one table can hold different types behind the
        // common base.
        std::function<std::unique_ptr<google::protobuf::Message>()> make;
        Bytes bytes;
        int unknown;
    };
    const Case cases[] = {
        {"login reply fields 6, 7, 10, 19 and 29",
         [] { return std::make_unique<SLogin>(); },
         {48, 1, 56, 2, 82, 0, 152, 1, 4, 232, 1, 5, 8, 7},
         5},
        {"account deletion reply", [] { return std::make_unique<SDeleteAccount>(); }, {8, 1, 18, 1, 'a'}, 2},
        {"fulfil reply with the field 2 of the other payment replies",
         [] { return std::make_unique<SFulfillPayment>(); },
         {10, 0, 18, 1, 's'},
         1},
        {"profile under number 1 of the update reply",
         [] { return std::make_unique<SUpdateProfile>(); },
         {10, 2, 10, 0},
         1},
        {"claim count under number 1", [] { return std::make_unique<RespQuerySubstitution>(); }, {8, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto message = c.make();
        ASSERT_TRUE(MessageExtension::TryParse(*message, ToText(c.bytes)));
        EXPECT_EQ(Unknown(*message).field_count(), c.unknown);
        // Compares sizes, not bytes, because the order may change: the login row has its declared
        // field last and gets it back first.
        EXPECT_EQ(Encode(*message).size(), c.bytes.size());
    }
    SUpdateProfile update = Decode<SUpdateProfile>({10, 2, 10, 0});
    // Well-formed profile bytes under the wrong number must not reach the declared profile field.
    EXPECT_FALSE(update.has_profile());
    EXPECT_EQ(Decode<RespQuerySubstitution>({8, 3}).claimcount(), 0u);
}

// Tag 16 is field 2 as a varint, the version of Profile. The Reward bytes hold 5 + 16 × 2^28,
// which is 2^32 + 5; the low 32 bits leave 5.
TEST(MessageDecoding, DefaultsOnTheWireAndRepeatedFieldsFollowTheLastOccurrence) {
    // An explicit 0 equals an absent field and is not written back.
    const Profile zero = Decode<Profile>({16, 0});
    EXPECT_TRUE(MessageExtension::Equals(zero, Profile()));
    // A proto3 scalar without explicit presence is not written while it holds its default, so the
    // two bytes read leave nothing to write.
    EXPECT_TRUE(Encode(zero).empty());
    // The last occurrence of a scalar wins, also when it is the default.
    EXPECT_EQ(Decode<Profile>({16, 5, 16, 7}).version(), 7u);
    EXPECT_EQ(Decode<Profile>({16, 5, 16, 0}).version(), 0u);
    // Two occurrences of a message field merge.
    const SGetProfile merged = Decode<SGetProfile>({10, 3, 10, 1, 'a', 10, 2, 16, 3});
    // The first occurrence brought the text and the second the version. Had the second replaced
    // the first, the text would be empty.
    EXPECT_EQ(merged.profile().json(), "a");
    EXPECT_EQ(merged.profile().version(), 3u);
    // Narrow kinds take the low 32 bits; a flag is any non-zero varint.
    EXPECT_EQ(Decode<Reward>({16, 0x85, 0x80, 0x80, 0x80, 0x10}).reward_value(), 5u);
    EXPECT_TRUE(Decode<Profile>({24, 2}).force());
}

// Tag 128, 1 is field 16 as a varint. The number must survive decoding, copying and encoding,
// count in equality and print as a bare number. A negative number is sign-extended to 64 bits,
// which takes nine bytes of 0xFF for 63 bits and a final 0x01 for the last.
TEST(MessageDecoding, AnUndeclaredEnumerationNumberIsKeptEverywhere) {
    const CLogin login = Decode<CLogin>({128, 1, 7});
    EXPECT_EQ(static_cast<int>(login.platform()), 7);
    EXPECT_EQ(Encode(login), (Bytes{128, 1, 7}));
    const CLogin copy(login);
    EXPECT_EQ(static_cast<int>(copy.platform()), 7);
    EXPECT_FALSE(MessageExtension::Equals(login, Decode<CLogin>({128, 1, 8})));
    EXPECT_EQ(MessageText::ToString(login), R"({ "platform": 7 })");

    EXPECT_EQ(static_cast<int>(Decode<ComplainMessage>({24, 9}).message_type()), 9);
    EXPECT_EQ(static_cast<int>(Decode<APIError>({8, 100}).code()), 100);
    // A negative number arrives as a ten-byte varint.
    EXPECT_EQ(static_cast<int>(
                  Decode<APIError>({8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}).code()),
              -1);
}

TEST(MessageDecoding, ThePackedListReadsBothForms) {
    // Field 4 has two tags: 34 opens a length-delimited block of numbers, 32 carries a single
    // number. A reader must accept both, even mixed in one message, and append in wire order.
    const Bytes packed{34, 2, 1, 2};
    const Bytes unpacked{32, 1, 32, 2};
    const Bytes mixed{32, 1, 34, 1, 2};
    for (const Bytes& bytes : {packed, unpacked, mixed}) {
        const CCreateMails mails = Decode<CCreateMails>(bytes);
        ASSERT_EQ(mails.player_sets_size(), 2);
        EXPECT_EQ(mails.player_sets(0), 1u);
        EXPECT_EQ(mails.player_sets(1), 2u);
        EXPECT_EQ(Unknown(mails).field_count(), 0);
        // Whatever form came in, the packed one goes out.
        EXPECT_EQ(Encode(mails), packed);
    }
}

// On the wire a map is a repeated message with the key as field 1 and the value as field 2. Tag 98
// is field 12 and tag 66 is field 8, both length-delimited. A missing half of an entry takes its
// default.
TEST(MessageDecoding, MapEntriesTakeDefaultsAndALaterKeyReplacesAnEarlierOne) {
    // locale_links (12): "en" -> "a", then "en" -> "b", then an entry with no key, then one with no value.
    const Mail mail = Decode<Mail>({98, 7, 10, 2, 'e', 'n', 18, 1, 'a',  //
                                    98, 7, 10, 2, 'e', 'n', 18, 1, 'b',  //
                                    98, 3, 18, 1, 'c',                   //
                                    98, 4, 10, 2, 'c', 'n',              //
                                    66, 4, 10, 2, 'e', 'n'});            // locale_mail_infos without value
    // Four entries leave three keys, "en", the empty key and "cn", because the second "en"
    // overwrites the first.
    ASSERT_EQ(mail.locale_links_size(), 3);
    EXPECT_EQ(mail.locale_links().at("en"), "b");
    EXPECT_EQ(mail.locale_links().at(""), "c");
    EXPECT_EQ(mail.locale_links().at("cn"), "");
    // Checked first because at() on a missing key would end the program instead of failing the
    // test.
    ASSERT_EQ(mail.locale_mail_infos().count("en"), 1u);
    EXPECT_TRUE(MessageExtension::Equals(mail.locale_mail_infos().at("en"), MailInfo()));
}

// The sample mixes characters of one, two, three and four UTF-8 bytes, so each sequence length
// makes the trip.
TEST(MessageDecoding, TextSurvivesARoundTripAsUtf8) {
    CUpdateProfile update;
    update.mutable_profile()->set_json(R"({"_nickname":"Zoë 料理 🍰"})");
    update.mutable_profile()->set_version(12);
    update.set_old_version(11);
    const CUpdateProfile decoded = Decode<CUpdateProfile>(Encode(update));
    EXPECT_EQ(decoded.profile().json(), update.profile().json());
    EXPECT_TRUE(MessageExtension::Equals(decoded, update));
}

// Each row breaks one rule of the wire format. The length FF FF FF FF 0F is 2^32 - 1, or -1 as a
// signed 32-bit number. Tag 11 starts group 1, 12 ends it and 20 ends group 2. In C3 28 the first
// byte announces a two-byte character that the second doesn't continue, and proto3 text must be
// UTF-8.
TEST(MessageDecoding, BytesThatAreNoMessageOfTheTypeFailAsAWhole) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes too_deep;
    for (int i = 0; i < 200; ++i) too_deep.push_back(11);  // start group 1, unknown to Payment
    // As many ends as starts, so the groups are balanced and the depth alone is at fault: 200
    // levels against protobuf's default limit of 100.
    for (int i = 0; i < 200; ++i) too_deep.push_back(12);
    const Case cases[] = {
        {"input ends inside a varint", {18, 1, 'a', 32, 0x80}},
        {"input ends inside a text", {18, 5, 'a'}},
        {"input ends after a tag", {18}},
        {"length runs past the end", {18, 0x7F, 'a'}},
        {"negative length", {18, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"nested length runs past the enclosing message", {10, 3, 10, 5, 'a', 18, 1, 's'}},
        {"varint over ten bytes", {32, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {"field number 0", {2, 0}},
        {"wire type 6", {14, 0}},
        {"wire type 7", {15, 0}},
        {"end group without a start", {12}},
        {"end group of another field", {11, 20}},
        {"group never ended", {11, 8, 1}},
        {"groups nested past the depth limit", too_deep},
        {"text that is not UTF-8", {18, 2, 0xC3, 0x28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SPreparePayment message;
        // Filled beforehand so that a decoder leaving the message untouched on failure would be
        // caught.
        message.set_subscriptions("before");
        std::string error;
        EXPECT_FALSE(MessageExtension::TryParse(message, ToText(c.bytes), &error));
        // Nothing of the old content and nothing read before the fault is left.
        EXPECT_TRUE(MessageExtension::Equals(message, SPreparePayment())) << MessageText::ToString(message);
        EXPECT_EQ(error,
                  "SPreparePayment could not be decoded from " + std::to_string(c.bytes.size()) + " bytes");
    }
}

// Cuts each schema type's encoding at each length short of the whole. A cut between two fields is
// a valid shorter message and is read; one inside a field must be refused. Length 0 counts as
// readable, since empty bytes are a message of defaults.
TEST(MessageDecoding, EveryCutOfAFullEncodingIsReadOrRefusedWhole) {
    for (const auto* type : SchemaMessageTypes()) {
        SCOPED_TRACE(type->full_name());
        auto full = NewMessage(*type);
        FillEveryField(*full);
        const std::string bytes = full->SerializeAsString();
        auto message = NewMessage(*type);
        int refused = 0;
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            // Filled again in each round, so content left over after a refusal would show in the
            // size check below.
            FillEveryField(*message);
            if (MessageExtension::TryParse(*message, std::string_view(bytes).substr(0, length))) continue;
            ++refused;
            // A size of 0 means that neither a declared nor an unknown field is left to write.
            EXPECT_EQ(message->ByteSizeLong(), 0u) << "cut at " << length;
        }
        // A cut inside the last field can never be read.
        if (!bytes.empty()) {
            EXPECT_GT(refused, 0);
        }
    }
}

TEST(MessageDecoding, AWellFormedEncodingOfAnotherTypeIsReadFieldByField) {
    // The wire form names no type: what is well formed decodes, into declared or unknown fields.
    CLogin login;
    login.set_device_id("d");
    login.set_platform(PLATFORM_GOOGLE);
    // Field 1 is text in both types, so the device id lands in `json`. The platform's field 16 is
    // not declared in Profile and stays unknown.
    const Profile profile = Decode<Profile>(Encode(login));
    EXPECT_EQ(profile.json(), "d");
    EXPECT_EQ(Unknown(profile).field_count(), 1);
}

TEST(MessageMerge, CopiesOnlyWhatIsSetAndNeverResetsAField) {
    Mail mail;
    mail.set_mail_id("m1");
    mail.set_expire_time(5);
    mail.mutable_mail_info()->set_title("t");
    mail.add_rewards()->set_reward_type("coin");
    (*mail.mutable_locale_links())["en"] = "a";
    const Mail before(mail);

    // Merging a message at its defaults must change nothing, not even the scalars.
    mail.MergeFrom(Mail());
    EXPECT_TRUE(MessageExtension::Equals(mail, before));

    // In order: player_id 9, a mail_info with message "b", an empty reward (tag 50, field 6), the
    // link "cn" to "c", and the unknown field 25 (tag 200, 1) with value 1.
    Mail other =
        Decode<Mail>({16, 9, 42, 3, 18, 1, 'b', 50, 0, 98, 7, 10, 2, 'c', 'n', 18, 1, 'c', 200, 1, 1});
    other.set_mail_id("");  // default: does not reset m1
    mail.MergeFrom(other);
    EXPECT_EQ(mail.mail_id(), "m1");
    EXPECT_EQ(mail.player_id(), 9u);
    EXPECT_EQ(mail.expire_time(), 5u);
    // Nested messages merge field by field, so the old title stays beside the new message text.
    EXPECT_EQ(mail.mail_info().title(), "t");
    EXPECT_EQ(mail.mail_info().message(), "b");
    // Lists are appended, not replaced: one reward from each side, the empty one included.
    EXPECT_EQ(mail.rewards_size(), 2);
    EXPECT_EQ(mail.locale_links_size(), 2);
    EXPECT_EQ(Unknown(mail).field_count(), 1);

    SGetProfile absent;
    SGetProfile present;
    // Calling the mutable accessor is enough to make the field present, though nothing is set in
    // it. Merging must carry over that presence alone.
    present.mutable_profile();
    absent.MergeFrom(present);
    EXPECT_TRUE(absent.has_profile());
}

TEST(MessageEquality, EqualMessagesHaveEqualHashes) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<google::protobuf::Message>()> a;
        std::function<std::unique_ptr<google::protobuf::Message>()> b;
        bool equal;
    };
    // Returns a factory that decodes the bytes when called. `prototype` supplies just its type,
    // and the captures are copies because the call comes later, in the loop.
    auto decoded = [](auto prototype, Bytes bytes) {
        return [prototype, bytes] {
            auto message = std::make_unique<decltype(prototype)>();
            EXPECT_TRUE(MessageExtension::TryParse(*message, ToText(bytes)));
            return std::unique_ptr<google::protobuf::Message>(std::move(message));
        };
    };
    // Assigns the entries in the order given, so two lists with the same pairs test that filling
    // order doesn't matter.
    auto links = [](std::vector<std::pair<std::string, std::string>> entries) {
        return [entries] {
            auto mail = std::make_unique<Mail>();
            for (const auto& [key, value] : entries) (*mail->mutable_locale_links())[key] = value;
            return std::unique_ptr<google::protobuf::Message>(std::move(mail));
        };
    };
    // Tags 144, 1 and 160, 1 are fields 18 and 20 as varints, unknown to Payment. Rows that expect
    // false differ in one respect each: a value, presence, order in a list, length, a key or the
    // type. In the longer list the extra element is an empty string, which still counts.
    const Case cases[] = {
        {"two new messages", decoded(Payment(), {}), decoded(Payment(), {}), true},
        {"an explicit default and an absent field", decoded(Profile(), {16, 0, 10, 0}),
         decoded(Profile(), {}), true},
        {"the same fields in another order on the wire", decoded(Profile(), {10, 1, 'a', 16, 2}),
         decoded(Profile(), {16, 2, 10, 1, 'a'}), true},
        {"different text", decoded(Profile(), {10, 1, 'a'}), decoded(Profile(), {10, 1, 'b'}), false},
        {"a present empty message and an absent one", decoded(SGetProfile(), {10, 0}),
         decoded(SGetProfile(), {}), false},
        {"differing only in an unknown field", decoded(Payment(), {10, 1, 'p', 146, 1, 1, 'z'}),
         decoded(Payment(), {10, 1, 'p'}), false},
        {"unknown fields of different values", decoded(Payment(), {144, 1, 1}),
         decoded(Payment(), {144, 1, 2}), false},
        {"unknown fields of different numbers in another order", decoded(Payment(), {144, 1, 1, 160, 1, 2}),
         decoded(Payment(), {160, 1, 2, 144, 1, 1}), true},
        {"unknown values under one number in another order", decoded(Payment(), {144, 1, 1, 144, 1, 2}),
         decoded(Payment(), {144, 1, 2, 144, 1, 1}), false},
        {"an unknown field in a nested message", decoded(SGetProfile(), {10, 3, 200, 1, 1}),
         decoded(SGetProfile(), {10, 0}), false},
        {"list elements in another order", decoded(SGetTestGroups(), {10, 1, 'a', 10, 1, 'b'}),
         decoded(SGetTestGroups(), {10, 1, 'b', 10, 1, 'a'}), false},
        {"a list one element longer", decoded(SGetTestGroups(), {10, 1, 'a'}),
         decoded(SGetTestGroups(), {10, 1, 'a', 10, 0}), false},
        {"maps filled in another order", links({{"en", "a"}, {"cn", "b"}, {"de", "c"}}),
         links({{"de", "c"}, {"en", "a"}, {"cn", "b"}}), true},
        {"maps with another value under a key", links({{"en", "a"}}), links({{"en", "b"}}), false},
        {"maps with another key", links({{"en", "a"}}), links({{"cn", "a"}}), false},
        {"a decoded map and a built one", decoded(Mail(), {98, 7, 10, 2, 'e', 'n', 18, 1, 'a'}),
         links({{"en", "a"}}), true},
        {"two empty messages of different types", decoded(CListMails(), {}), decoded(SClaimMail(), {}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = c.a();
        const auto b = c.b();
        EXPECT_EQ(MessageExtension::Equals(*a, *b), c.equal);
        // Asked both ways round, since a comparison that walks only the fields of its first
        // argument could miss extras in the second.
        EXPECT_EQ(MessageExtension::Equals(*b, *a), c.equal);
        EXPECT_TRUE(MessageExtension::Equals(*a, *a));
        // Unequal messages may share a hash, so the hashes are compared only where equality is
        // expected.
        if (c.equal) {
            EXPECT_EQ(MessageExtension::GetHashCode(*a), MessageExtension::GetHashCode(*b));
        }
    }
}

TEST(MessageEquality, TheHashTellsFilledMessagesApart) {
    // Not required, but a hash that answered one value for everything would agree with equality too.
    SLogin a;
    a.set_player_id(1);
    SLogin b;
    b.set_player_id(2);
    SLogin c;
    // The text "1" against the number 1 of `a`: the hashes have to differ although both messages
    // hold a "one", in different fields.
    c.set_token("1");
    EXPECT_NE(MessageExtension::GetHashCode(a), MessageExtension::GetHashCode(b));
    EXPECT_NE(MessageExtension::GetHashCode(a), MessageExtension::GetHashCode(c));
    EXPECT_NE(MessageExtension::GetHashCode(a), MessageExtension::GetHashCode(SLogin()));
    // Neither message has a field set, so the type itself has to enter the hash.
    EXPECT_NE(MessageExtension::GetHashCode(CListMails()), MessageExtension::GetHashCode(SClaimMail()));
}

TEST(MessageEquality, ACopyIsDeepAndEqual) {
    SListMails list;
    Mail* mail = list.add_mails();
    mail->set_mail_id("m");
    (*mail->mutable_locale_mail_infos())["en"].set_title("t");
    // The second mail holds nothing but unknown field 25 with value 4, so the copy must carry
    // unknown fields inside list elements too.
    ASSERT_TRUE(MessageExtension::TryParse(*list.add_mails(), ToText({200, 1, 4})));
    SListMails copy(list);
    EXPECT_TRUE(MessageExtension::Equals(copy, list));
    EXPECT_EQ(MessageExtension::GetHashCode(copy), MessageExtension::GetHashCode(list));
    (*copy.mutable_mails(0)->mutable_locale_mail_infos())["en"].set_title("u");
    // The change was made in a map value inside a list element of the copy; a shared inner message
    // would show "u" here.
    EXPECT_EQ(list.mails(0).locale_mail_infos().at("en").title(), "t");
    EXPECT_FALSE(MessageExtension::Equals(copy, list));
}

}  // namespace
}  // namespace vexa::testing
