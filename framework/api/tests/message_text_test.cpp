// The one-line text form of the server messages and the members it never shows.
#include "framework/api/message_text.h"

#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

#include "framework/api/message_extension.h"
#include "framework/api/tests/schema_support.h"

namespace vexa::testing {
namespace {

// Every case is compared as one exact string, so member order, spacing and quoting are all part of
// what is checked. A change to the format of the text breaks most of these cases at once.
TEST(MessageText, ShowsTheMembersNotAtTheirDefaultInNumberOrder) {
    struct Case {
        const char* name;
        // A function rather than a finished string, so the message is built and printed inside the
        // loop, under the trace that names its case.
        std::function<std::string()> text;
        const char* expected;
    };
    const Case cases[] = {
        {"a new message", [] { return MessageText::ToString(SDeleteAccount()); }, "{ }"},
        {"a present empty message",
         [] {
             SGetProfile m;
             // Calling the mutable accessor is enough to make the member present. Presence decides
             // whether a nested message shows, not whether anything in it is set.
             m.mutable_profile();
             return MessageText::ToString(m);
         },
         R"({ "profile": { } })"},
        {"numbers, flags and texts, set out of order",
         [] {
             // The setters run out of order, yet the text follows the field numbers. The false
             // flag equals its default and leaves no trace, just like a member never set.
             Payment m;
             m.set_localized_price("0,99 €");
             m.set_is_test(true);
             m.set_player_id(7);
             m.set_payment_id("p1");
             m.set_is_duplicate(false);
             return MessageText::ToString(m);
         },
         R"({ "paymentId": "p1", "playerId": "7", "isTest": true, "localizedPrice": "0,99 €" })"},
        {"32-bit numbers are bare",
         [] {
             Reward m;
             m.set_reward_type("coin");
             // A 32-bit value fits a JSON number exactly and stays unquoted, while the 64-bit ones
             // in the other cases are quoted, as the protobuf JSON mapping does.
             m.set_reward_value(250);
             return MessageText::ToString(m);
         },
         R"({ "rewardType": "coin", "rewardValue": 250 })"},
        {"the largest 64-bit number",
         [] {
             SLogin m;
             // This is 2^64 - 1, far above 2^53, where a reader that holds numbers as doubles
             // starts to lose digits. It would also come out as -1 if it passed through a signed
             // type.
             m.set_player_id(std::numeric_limits<std::uint64_t>::max());
             return MessageText::ToString(m);
         },
         R"({ "playerId": "18446744073709551615" })"},
        {"a negative signed number",
         [] {
             ReqQuerySubstitution m;
             m.set_timezone(-5);
             return MessageText::ToString(m);
         },
         R"({ "timezone": "-5" })"},
        {"JSON names keep a camel-case schema name and lose underscores",
         [] {
             SLogin m;
             // The value is a text that happens to look like JSON. It stays a quoted string and is
             // not unfolded into an object.
             m.mutable_s_client_config()->set_ads("{}");
             m.set_refresh_expire(1);
             return MessageText::ToString(m);
         },
         R"({ "refreshExpire": "1", "sClientConfig": { "ads": "{}" } })"},
        {"claim count and start count",
         [] {
             RespQuerySubstitution q;
             // The generated setter is all lower case, but the name shown comes from the schema,
             // where the capital is kept: claimCount. In start_count the underscore goes and the
             // next letter is raised, giving startCount.
             q.set_claimcount(1);
             PlayerStarInfo p;
             p.set_start_count(3);
             return MessageText::ToString(q) + MessageText::ToString(p);
         },
         R"({ "claimCount": "1" }{ "startCount": "3" })"},
        {"declared enumeration values by name",
         [] {
             APIError m;
             m.set_code(HTTP_TIMEOUT_ERROR);
             m.set_desc("HttpRequest Timeout");
             return MessageText::ToString(m);
         },
         R"({ "code": "HTTP_TIMEOUT_ERROR", "desc": "HttpRequest Timeout" })"},
        {"an undeclared enumeration number is bare",
         [] {
             APIError m;
             // An open enumeration field keeps a number it has no name for. The text falls back to
             // that number, unquoted, so an unknown code from a newer peer can still be read in a
             // log.
             m.set_code(static_cast<ErrorCode>(12));
             return MessageText::ToString(m);
         },
         R"({ "code": 12 })"},
        {"a nested enumeration",
         [] {
             Payment m;
             // The value shows under its own name alone, without the enclosing Payment.
             m.set_status(Payment::FULFILLED);
             m.set_platform(PLATFORM_GOOGLE);
             return MessageText::ToString(m);
         },
         R"({ "platform": "PLATFORM_GOOGLE", "status": "FULFILLED" })"},
        {"lists",
         [] {
             SListMails m;
             Mail* mail = m.add_mails();
             mail->set_mail_id("a");
             mail->add_rewards()->set_reward_value(1);
             // An element left at its defaults still prints as { }. Skipping it would change the
             // length of the list and the position of whatever follows, unlike an unset single
             // member, which can be dropped without confusion.
             mail->add_rewards();
             m.add_mails();
             return MessageText::ToString(m);
         },
         R"({ "mails": [ { "mailId": "a", "rewards": [ { "rewardValue": 1 }, { } ] }, { } ] })"},
        {"a packed list and a text list",
         [] {
             // Packing affects only the wire form. In the text each 64-bit element is quoted on
             // its own.
             CCreateMails c;
             c.add_player_sets(1);
             c.add_player_sets(2);
             SGetTestGroups g;
             g.add_group_ids("A");
             // An empty text is dropped as a single member but kept as a list element, for the
             // same reason as an empty message in a list.
             g.add_group_ids("");
             return MessageText::ToString(c) + MessageText::ToString(g);
         },
         R"({ "playerSets": [ "1", "2" ] }{ "groupIds": [ "A", "" ] })"},
        {"maps by sorted key",
         [] {
             // Protobuf maps iterate in no defined order, so without sorting the same message
             // could print differently from run to run. The keys go in as en, cn and en, de and
             // must come out as cn, en and de, en. Touching "de" alone creates an entry, which
             // shows with an empty value.
             Mail m;
             (*m.mutable_locale_links())["en"] = "e";
             (*m.mutable_locale_links())["cn"] = "c";
             (*m.mutable_locale_mail_infos())["en"].set_title("Hi");
             (*m.mutable_locale_mail_infos())["de"];
             return MessageText::ToString(m);
         },
         R"({ "localeMailInfos": { "de": { }, "en": { "title": "Hi" } }, "localeLinks": { "cn": "c", "en": "e" } })"},
        {"the short escapes, the others as four hex digits, non-ASCII as it is",
         [] {
             MailInfo m;
             m.set_title("\"q\" \\ \b\f\n\r\t");
             // 0x01 and 0x1f are control characters that JSON requires to be escaped; 0x7f is not
             // one of them and passes through as a raw byte. A raw string literal cannot spell
             // that byte, so the expected text is spliced from three literals.
             m.set_message(std::string("\x01\x1f\x7f", 3) + "é料🍰");
             return MessageText::ToString(m);
         },
         R"({ "title": "\"q\" \\ \b\f\n\r\t", "message": "\u0001\u001f)"
         "\x7f"
         R"(é料🍰" })"},
        {"a text with a zero byte",
         [] {
             MailInfo m;
             // The length must be given: built from the pointer alone, the string would end at the
             // zero byte and hold just "a".
             m.set_title(std::string("a\0b", 3));
             return MessageText::ToString(m);
         },
         R"({ "title": "a\u0000b" })"},
        {"bytes that are not UTF-8 show as replacement characters",
         [] {
             MailInfo m;
             // 0xC3 opens a two-byte sequence but "(" cannot continue it, so one replacement
             // appears and "(" is kept. 0xFF gives one more, and the three surrogate bytes give
             // one each, which makes four after the bracket. The replacements are written as
             // six-character escapes, not as the character itself.
             m.set_title("a\xC3(\xFF\xED\xA0\x80");  // a bad pair, a stray byte, a surrogate
             return MessageText::ToString(m);
         },
         R"({ "title": "a\ufffd(\ufffd\ufffd\ufffd\ufffd" })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(), c.expected);
    }
}

// The wrapper types serve here as ready-made messages with one field of the kind needed. They
// print as ordinary messages with a value member, not as the bare value the JSON mapping gives
// wrappers.
TEST(MessageText, KindsTheSchemaDoesNotUseFollowTheJsonMappingToo) {
    google::protobuf::BytesValue bytes;
    // The bytes 61 62 ff encode to YWL/ in base64. The last byte is not valid UTF-8, so this also
    // shows that bytes fields skip the replacement applied to texts, and the slash shows the
    // standard alphabet, not the URL one.
    bytes.set_value("ab\xff");
    google::protobuf::DoubleValue number;
    number.set_value(1.5);
    google::protobuf::FloatValue nan;
    // JSON has no number for NaN, so it appears as a quoted word.
    nan.set_value(std::numeric_limits<float>::quiet_NaN());
    google::protobuf::Int32Value negative;
    negative.set_value(-3);
    EXPECT_EQ(MessageText::ToString(bytes), R"({ "value": "YWL/" })");
    EXPECT_EQ(MessageText::ToString(number), R"({ "value": 1.5 })");
    EXPECT_EQ(MessageText::ToString(nan), R"({ "value": "NaN" })");
    EXPECT_EQ(MessageText::ToString(negative), R"({ "value": -3 })");
}

// Comparing the whole text works both ways: a credential that appears fails the test, and so does
// a useful member, such as the platform or the app id, that disappears.
TEST(MessageText, SignInMessagesShowNoCredentialOrPersonalData) {
    CLogin login;
    login.set_device_id("dev-1");
    login.set_checksum("0a1b");
    login.set_facebook_token("fb");
    login.set_adjust_id("adj");
    login.set_platform(PLATFORM_GOOGLE);
    login.set_invite_code("inv");
    login.set_idfa("ad-id");
    login.set_gps_adid("gaid");
    login.set_apple_identity_token("jwt");
    login.set_apple_authorization_code("code");
    login.set_app_id("1234567890123456");
    EXPECT_EQ(MessageText::ToString(login),
              R"({ "platform": "PLATFORM_GOOGLE", "inviteCode": "inv", "appId": "1234567890123456" })");

    SLogin reply;
    reply.set_player_id(42);
    reply.set_token("t");
    reply.set_refresh_token("r");
    reply.set_secret("s");
    reply.set_timestamp(1700000000000);
    reply.set_country("us");
    reply.set_facebook_email("me@example.com");
    reply.set_expire(86400000);
    EXPECT_EQ(MessageText::ToString(reply),
              R"({ "playerId": "42", "timestamp": "1700000000000", "country": "us", "expire": "86400000" })");

    CRefreshToken refresh;
    refresh.set_player_id(42);
    refresh.set_secret("s");
    refresh.set_app_id("a");
    refresh.set_refresh_token("r");
    EXPECT_EQ(MessageText::ToString(refresh), R"({ "playerId": "42", "appId": "a" })");
}

// The schema's members that no log may show, named here independently of the rule that finds them: a
// new member that should be left out fails this test until it is added.
const std::set<std::string> kLeftOutMembers = {
    "adjust_id",
    "android_id",
    "apple_authorization_code",
    "apple_identity_token",
    "checksum",
    "device_id",
    "email",
    "facebook_email",
    "facebook_token",
    "gps_adid",
    "idfa",
    "idfv",
    "json",
    "mac",
    "old_device_id",
    "original_transaction_id",
    "password",
    "purchase_token",
    "receipt",
    "refresh_token",
    "secret",
    "token",
    "transaction_id",
};

TEST(MessageText, EveryLeftOutMemberIsMissingAtEveryDepthOfEveryType) {
    // Gathered over all types. Only text fields are added, so a listed name passes the final
    // comparison only if some text field in the schema bears it.
    std::set<std::string> seen;
    for (const auto* type : SchemaMessageTypes()) {
        SCOPED_TRACE(type->full_name());
        auto message = NewMessage(*type);
        // Filling puts one element in each list and map, so even the deepest text has a marker
        // that could show up.
        FillEveryField(*message);
        const std::string text = MessageText::ToString(*message);
        // Walk every text field reachable from the type; each shows exactly when it is not left out.
        std::vector<const google::protobuf::Descriptor*> pending{type};
        std::set<const google::protobuf::Descriptor*> visited;
        while (!pending.empty()) {
            const google::protobuf::Descriptor* at = pending.back();
            pending.pop_back();
            // A type can be reached along several paths, or from itself; checking it once is
            // enough and lets the walk end.
            if (!visited.insert(at).second) continue;
            for (int i = 0; i < at->field_count(); ++i) {
                const google::protobuf::FieldDescriptor* field = at->field(i);
                // For a map this is its entry type, so the key and value fields are walked like
                // other fields.
                if (field->message_type()) pending.push_back(field->message_type());
                // Only texts carry a marker. Numbers and flags are filled with 1 and true, which
                // could not be traced back to their field.
                if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_STRING) continue;
                const bool left_out = kLeftOutMembers.count(field->name()) > 0;
                if (left_out) seen.insert(field->name());
                EXPECT_EQ(MessageText::IsLeftOut(field->name()), left_out) << field->full_name();
                // The marker is the full field name in angle brackets. The closing bracket keeps a
                // name that merely begins another from matching it.
                EXPECT_EQ(text.find(Marker(*field)) == std::string::npos, left_out) << field->full_name();
            }
        }
    }
    EXPECT_EQ(seen, kLeftOutMembers);  // every name on the list occurs in the schema
}

// The containing message still shows; only the listed members inside it vanish, and their siblings
// stay.
TEST(MessageText, NestedCredentialsAndPersonalDataAreLeftOut) {
    SPreparePayment prepare;
    prepare.mutable_payment()->set_payment_id("p1");
    prepare.mutable_payment()->set_device_id("dev");
    prepare.mutable_payment()->set_purchase_token("pt");
    EXPECT_EQ(MessageText::ToString(prepare), R"({ "payment": { "paymentId": "p1" } })");

    CSendComplainMessage complaint;
    complaint.mutable_message()->set_player_id(5);
    complaint.mutable_message()->set_email("me@example.com");
    complaint.mutable_message()->set_message("help");
    EXPECT_EQ(MessageText::ToString(complaint), R"({ "message": { "playerId": "5", "message": "help" } })");

    CVerifyPayment verify;
    verify.set_payment_id("p1");
    verify.set_receipt("{\"Store\":\"GooglePlay\"}");
    verify.set_transaction_id("GPA.1234");
    verify.set_original_transaction_id("GPA.1233");
    verify.set_localized_price("4.99");
    EXPECT_EQ(MessageText::ToString(verify), R"({ "paymentId": "p1", "localizedPrice": "4.99" })");

    // A profile is a whole save: its JSON never reaches a log line, its version does.
    CUpdateProfile update;
    // The member is dropped whole because of its name. Its content is not searched for personal
    // data.
    update.mutable_profile()->set_json(R"({"CommonStorage":{"_facebookemail":"me@example.com"}})");
    update.mutable_profile()->set_version(5);
    update.set_old_version(4);
    EXPECT_EQ(MessageText::ToString(update), R"({ "profile": { "version": "5" }, "oldVersion": "4" })");

    // A message of nothing but left-out members shows as empty.
    CBindEmail bind;
    bind.set_email("me@example.com");
    bind.set_password("pw");
    EXPECT_EQ(MessageText::ToString(bind), "{ }");
}

// The cases fit a match on the end of a name: a listed word counts when it is the whole name or
// follows an underscore. So session_token is left out, while tokens, secret_santa and machine,
// which only begin with token, secret and mac, are shown.
TEST(MessageText, TheLeftOutRuleGoesByNameAndIgnoresCase) {
    struct Case {
        const char* name;
        bool left_out;
    };
    const Case cases[] = {
        {"token", true},        {"session_token", true}, {"Refresh_Token", true}, {"secret", true},
        {"email", true},        {"backup_email", true},  {"device_id", true},     {"old_device_id", true},
        {"tokens", false},      {"secret_santa", false}, {"mail_id", false},      {"emailed", false},
        {"device_type", false}, {"player_id", false},    {"facebook_id", false},  {"machine", false},
        {"transaction_id", true}, {"Original_Transaction_ID", true}, {"transaction", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names are given in schema form, with underscores, not in the JSON form that the text
        // prints.
        EXPECT_EQ(MessageText::IsLeftOut(c.name), c.left_out);
    }
}

}  // namespace
}  // namespace vexa::testing
