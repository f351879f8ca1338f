// The error codes and the names in code of the schema's enumeration values.
#include "framework/api/enum_extension.h"

#include <gtest/gtest.h>

#include "framework/api/tests/schema_support.h"

namespace vexa::testing {
namespace {

// The table spells out both names of each code, so renaming or renumbering a value in the schema
// fails here. The numbers have gaps, such as 10 to 15 and 20 to 32, so a row's place in the table
// is not its code.
TEST(ErrorCode, HasTheTwentySevenCodesUnderBothNames) {
    struct Case {
        int number;
        const char* schema_name;
        const char* code_name;
    };
    const Case cases[] = {
        {0, "SUCCESS", "Success"},
        {1, "UNKNOWN_ERROR", "UnknownError"},
        {2, "PARAMETER_ERROR", "ParameterError"},
        {3, "CHECKSUM_ERROR", "ChecksumError"},
        {4, "API_NOT_EXISTS_ERROR", "ApiNotExistsError"},
        {5, "NETWORK_ERROR", "NetworkError"},
        {6, "HTTP_ERROR", "HttpError"},
        {7, "HTTP_TIMEOUT_ERROR", "HttpTimeoutError"},
        {8, "DATABASE_DUPLICATE_KEY_ERROR", "DatabaseDuplicateKeyError"},
        {9, "DATABASE_INTERNAL_ERROR", "DatabaseInternalError"},
        {10, "SERVER_INTERNAL_ERROR", "ServerInternalError"},
        {15, "AUTH_FAIL_ERROR", "AuthFailError"},
        {16, "TOKEN_EXPIRE_ERROR", "TokenExpireError"},
        {17, "REFRESH_TOKEN_EXPIRE_ERROR", "RefreshTokenExpireError"},
        {18, "SERVER_MAINTAINING_ERROR", "ServerMaintainingError"},
        {19, "FACEBOOK_ALREADY_BINDED_ERROR", "FacebookAlreadyBindedError"},
        {20, "APPLE_ID_ALREADY_BINDED_ERROR", "AppleIdAlreadyBindedError"},
        {32, "FACEBOOK_AUTH_EXPIRE_ERROR", "FacebookAuthExpireError"},
        {33, "APPLE_ID_AUTH_EXPIRE_ERROR", "AppleIdAuthExpireError"},
        {48, "PROFILE_EXISTS_ERROR", "ProfileExistsError"},
        {49, "PROFILE_NOT_EXISTS_ERROR", "ProfileNotExistsError"},
        {50, "PROFILE_VERSION_CONFLICTION_ERROR", "ProfileVersionConflictionError"},
        {64, "PAYMENT_NOT_EXISTS_ERROR", "PaymentNotExistsError"},
        {65, "PAYMENT_ALREADY_FULFILLED_ERROR", "PaymentAlreadyFulfilledError"},
        {66, "PAYMENT_VERIFY_ERROR", "PaymentVerifyError"},
        {80, "GM_USER_NOT_EXIST_ERROR", "GmUserNotExistError"},
        {81, "GM_PASSWORD_MISMATCH_ERROR", "GmPasswordMismatchError"},
    };
    const google::protobuf::EnumDescriptor& type = *ErrorCode_descriptor();
    // With 27 distinct numbers in the table and each found below, this count shows that the schema
    // declares no further code.
    ASSERT_EQ(type.value_count(), 27);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema_name);
        const auto* value = type.FindValueByNumber(c.number);
        // Stops the test here, because the next line dereferences the pointer.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->name(), c.schema_name);
        EXPECT_EQ(EnumExtension::CodeName(static_cast<ErrorCode>(c.number)), c.code_name);
    }
}

// The numbers lie in the gaps and beyond both ends: 11 and 12 follow 10, 21 follows 20, 47 and 79
// come just before 48 and 80, 82 and 100 are past the last code, and -1 is below the first.
TEST(ErrorCode, AnUndeclaredCodeShowsAsItsNumber) {
    for (int number : {11, 12, 21, 47, 79, 82, 100, -1}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(EnumExtension::CodeName(static_cast<ErrorCode>(number)), std::to_string(number));
    }
}

// The prefix is matched without regard to case: PLATFORM_IOS of Platform loses its first word and
// becomes "Ios". A value that doesn't begin with its enumeration's name keeps all its words, as
// REVENUE_EVENT_ADS_ITS_CLOSE of BI_EVENT does.
TEST(EnumExtension, DropsTheEnumerationsOwnNameAndWritesWordsCapitalised) {
    struct Case {
        const google::protobuf::EnumDescriptor* type;
        // A plain int lets values of different enumerations share one table and admits an
        // undeclared number, such as the 3 of MailStatus, which shows as "3".
        int number;
        const char* code_name;
    };
    const Case cases[] = {
        {Platform_descriptor(), PLATFORM_IOS, "Ios"},
        {Platform_descriptor(), PLATFORM_GOOGLE, "Google"},
        {Platform_descriptor(), PLATFORM_EDITOR, "Editor"},
        {ITEM_descriptor(), ITEM_DEBUG, "Debug"},
        {ITEM_descriptor(), ITEM_BOOST_ULTRA_COOKER, "BoostUltraCooker"},
        {ITEM_descriptor(), ITEM_BOOST_INFINITY_COMBO_TWISTER, "BoostInfinityComboTwister"},
        // ITEM_REASON's values begin with REASON_, not with the enumeration's name.
        {ITEM_REASON_descriptor(), REASON_IAP, "ReasonIap"},
        {ITEM_REASON_descriptor(), REASON_BUY_IN_LEVEL_BOOST, "ReasonBuyInLevelBoost"},
        {BI_EVENT_descriptor(), REVENUE_EVENT_ADS_ITS_CLOSE, "RevenueEventAdsItsClose"},
        {Payment_PaymentStatus_descriptor(), Payment::PREPARED, "Prepared"},
        {CCheckSubPayments_PurchaseType_descriptor(), CCheckSubPayments::NONCONSUMABLE, "Nonconsumable"},
        {ComplainMessage_MessageType_descriptor(), ComplainMessage::REPLY, "Reply"},
        {MailSenderType_descriptor(), SET, "Set"},
        {MailType_descriptor(), QUESTIONNAIRE, "Questionnaire"},
        {MailStatus_descriptor(), 3, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_name);
        EXPECT_EQ(EnumExtension::CodeName(*c.type, c.number), c.code_name);
    }
    // The form that takes the value alone must find the enumeration from the C++ type and give the
    // same name as the form with a descriptor.
    EXPECT_EQ(EnumExtension::CodeName(PLATFORM_GOOGLE), "Google");
}

}  // namespace
}  // namespace vexa::testing
