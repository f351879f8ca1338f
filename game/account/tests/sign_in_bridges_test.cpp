/*
 * Drives the Facebook and Apple account managers against the desktop implementations of the
 * platform sign-in, with no window and no network. In most tests a scope object puts the fixture's
 * SDK or plugin in place, settings decide what it will answer, and the manager starts. A login
 * callback writes into an answer struct while frames are run by hand, and the checks compare that
 * struct with the counters, the log and the user the manager kept. Answers mostly arrive some
 * frames after the call, so checking before RunFrames tests what happens inside the call itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/testing/headless_test.h"
#include "game/account/account_manager.h"
#include "game/account/apple_manager.h"
#include "game/account/facebook_manager.h"
#include "platform/social_sign_in.h"

namespace game {
namespace {

using platform::AppleAuthorizationError;
using platform::DesktopAppleSignIn;
using platform::DesktopFacebookSdk;
using platform::FacebookAccessToken;

// The order matters: these names are compared as whole vectors, both with the converted permission
// bits and with what the SDK was last asked for. It also serves as the permission list of a held
// token that lacks nothing.
const std::vector<std::string> kAllAsked{"public_profile", "email", "user_friends"};

// What one Login answered.
struct Answer {
    // Counted rather than flagged, so that a callback that runs twice fails a test just as one
    // that stays silent does.
    int calls = 0;
    // Starts as Failed, so a test that expects Failed proves something only together with calls
    // being 1.
    AccountOperationResult result = AccountOperationResult::Failed;
    std::optional<std::string> token;  // the user's token when there was a user
};

class FacebookManagerTest : public vexa::testing::HeadlessTest {
protected:
    FacebookManager& Start() { return StartModule<FacebookManager>(); }
    // Builds a token whose end is measured from the test clock: 60'000 ends a minute from now, and
    // -1 gives one that ran out a millisecond ago.
    FacebookAccessToken TokenWith(std::vector<std::string> permissions, std::int64_t lifetime_ms) {
        return {"held-token", "fb-7", std::move(permissions),
                static_cast<std::uint64_t>(static_cast<std::int64_t>(clock.UtcNowMs()) + lifetime_ms)};
    }
    // The callback holds the answer by reference, so the Answer must outlive the frames in which
    // the login may still reply. The token text is copied out, because the info pointer is not
    // used after the callback returns.
    FacebookManager::LoginCallback Into(Answer& answer) {
        return [&answer](AccountOperationResult result, const FacebookUserInfo* info) {
            ++answer.calls;
            answer.result = result;
            if (info) answer.token = info->Token;
        };
    }

    // Must stay above the scope that is built from it: members are destroyed in reverse order, so
    // the scope ends while the SDK still exists.
    DesktopFacebookSdk sdk;
    platform::ScopedFacebookSdk scope{sdk};
};

// A plain TEST is enough here, since the conversions are static and need neither an SDK nor a
// running manager.
TEST(FacebookPermissions, BitsAndNamesConvertBothWays) {
    EXPECT_EQ(FacebookManager::convert_fb_permission(FacebookManager::LoginPermissionBits), kAllAsked);
    EXPECT_EQ(FacebookManager::convert_fb_permission(16), std::vector<std::string>{"publish_actions"});
    EXPECT_TRUE(FacebookManager::convert_fb_permission(1 | 4).empty())
        << "the sign-in and push bits ask nothing";
    struct Case {
        std::vector<std::string> granted;
        std::int32_t bits;
    };
    // Bit 1 is set even for an empty list, and "email" adds no bit of its own. The profile and
    // friends names bring in 2 and 8, so 1 + 2 + 8 gives 11, and publish_actions adds 16 to make
    // 27.
    for (const Case& c : {Case{{"public_profile", "user_friends"}, 11}, Case{{"email"}, 1}, Case{{}, 1},
                          Case{{"public_profile", "email", "user_friends", "publish_actions"}, 27}}) {
        SCOPED_TRACE(::testing::PrintToString(c.granted));
        EXPECT_EQ(FacebookManager::convert_permission(c.granted), c.bits);
    }
    EXPECT_TRUE(AccountPermissionExtension::IsContainPermission(11, AccountPermission::FriendList));
    EXPECT_FALSE(AccountPermissionExtension::IsContainPermission(11, AccountPermission::PushMessage));
    // The bits 1 and 16 combine into 17.
    EXPECT_EQ(AccountPermissionExtension::AppendPermission(AccountPermission::LoginToken,
                                                           AccountPermission::Publish),
              17);
    // Appending a permission that is already in the set leaves 3 unchanged, which plain addition
    // would not.
    EXPECT_EQ(AccountPermissionExtension::AppendPermission(3, AccountPermission::BasicInfo), 3);
}

// One row of the login table: the first fields set up the SDK, and the last three say what the
// manager must do with it.
struct FacebookLoginCase {
    const char* name;
    // With nullopt the SDK starts without any token, and the lifetime in the next field is not
    // read.
    std::optional<std::vector<std::string>> held;  // the token the SDK holds, with its permissions
    std::int64_t held_lifetime_ms;
    const char* login_token;  // what the SDK's window hands over ("" cancels)
    const char* login_error;
    // Whether the login has to open the SDK's window, or can answer from the held token alone.
    bool window;
    AccountOperationResult result;
    const char* token;  // the user's token, or "" for none
};
// Cases print as their names in the test output.
void PrintTo(const FacebookLoginCase& c, std::ostream* os) { *os << c.name; }

// Takes the SDK, the clock and the helpers from the fixture, so each row runs with a new SDK that
// carries nothing over from the row before.
class FacebookLogin : public FacebookManagerTest, public ::testing::WithParamInterface<FacebookLoginCase> {};

TEST_P(FacebookLogin, AnswersByTheTokenTheSdkHoldsAfterwards) {
    const FacebookLoginCase& c = GetParam();
    // The held token and the window's answer are set before the manager starts, so it meets the
    // same SDK state from its first frame on.
    if (c.held) sdk.SetCurrentAccessToken(TokenWith(*c.held, c.held_lifetime_ms));
    sdk.GetSettings().login_token = c.login_token;
    sdk.GetSettings().login_error = c.login_error;
    FacebookManager& facebook = Start();
    Answer answer;
    facebook.Login(Into(answer));
    RunFrames(2);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, c.result);
    // A missing user reads as "" here, which lets the cancelled and failed rows state their
    // expectation in the same field as the successful ones.
    EXPECT_EQ(answer.token.value_or(""), c.token);
    EXPECT_EQ(sdk.LoginWindowsOpened(), c.window ? 1 : 0);
    // The asked permissions are checked only when a window opened, because a login answered from
    // the held token asks for nothing. When it does open, the full list is asked for, even if the
    // held token lacks just one name.
    if (c.window) {
        EXPECT_EQ(sdk.LastRequestedPermissions(), kAllAsked);
    }
    // A login by itself brings no name or email: the name stays empty and the email unset until
    // refresh_user_info has asked the graph for them.
    if (c.result == AccountOperationResult::Success) {
        ASSERT_TRUE(facebook.UserInfo());
        EXPECT_EQ(facebook.UserInfo()->Name, "");
        EXPECT_FALSE(facebook.UserInfo()->Email);
    }
}

// The window is skipped only when the held token is still valid and has all three permissions. The
// row without friends has a minute left but lacks user_friends, so the window opens and its token
// wins; the row with -1 has every permission but has run out, with the same outcome. The last two
// rows differ only in login_error, which turns Cancelled into Failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FacebookLogin,
    ::testing::Values(
        FacebookLoginCase{"held_token_with_every_permission", kAllAsked, 60'000, "", "", false,
                          AccountOperationResult::Success, "held-token"},
        FacebookLoginCase{"held_token_without_friends", std::vector<std::string>{"public_profile", "email"},
                          60'000, "new-token", "", true, AccountOperationResult::Success, "new-token"},
        // The result looks only at the token the SDK holds: a cancelled window over a valid token
        // still answers with that token.
        FacebookLoginCase{"cancelled_over_a_held_token", std::vector<std::string>{"public_profile"}, 60'000,
                          "", "", true, AccountOperationResult::Success, "held-token"},
        FacebookLoginCase{"held_token_run_out", kAllAsked, -1, "new-token", "", true,
                          AccountOperationResult::Success, "new-token"},
        FacebookLoginCase{"cancelled", std::nullopt, 0, "", "", true, AccountOperationResult::Cancelled, ""},
        FacebookLoginCase{"failed", std::nullopt, 0, "", "no network", true, AccountOperationResult::Failed,
                          ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only one login can be waiting at a time: a new call replaces the waiting callback, but first
// answers it with Cancelled so that no caller is left hanging.
TEST_F(FacebookManagerTest, ALoginStartedWhileAnotherIsPendingAnswersTheEarlierCallerFirst) {
    sdk.GetSettings().login_token = "new-token";
    FacebookManager& facebook = Start();
    Answer first, second;
    facebook.Login(Into(first));
    facebook.Login(Into(second));
    // Checked before any frame has run, which proves that the earlier caller is answered inside
    // the second Login call.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.result, AccountOperationResult::Cancelled);
    RunFrames(2);
    EXPECT_EQ(first.calls, 1) << "nobody hears twice";
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.result, AccountOperationResult::Success);
    EXPECT_EQ(second.token, "new-token");
}

// RequireUserInfo gives back the kept user while its token lasts and opens the sign-in window
// after that. The four requests cover a first sign-in, a reuse, a renewal and a cancelled renewal.
TEST_F(FacebookManagerTest, TheKeptUserAnswersUntilItsTokenRunsOut) {
    sdk.GetSettings().login_token = "token-1";
    sdk.GetSettings().token_lifetime_ms = 60'000;
    FacebookManager& facebook = Start();
    std::vector<std::string> answers;
    // Runs two frames after each request, so that its answer is in the list before the next
    // request starts and the order of the list is the order of the calls.
    auto require = [&] {
        facebook.RequireUserInfo(
            [&](const FacebookUserInfo* info) { answers.push_back(info ? info->Token : "none"); });
        RunFrames(2);
    };
    require();
    require();
    EXPECT_EQ(sdk.LoginWindowsOpened(), 1) << "the second answer is the kept user";
    // Past its end the kept token would only be refused: the next one signs in afresh.
    clock.Advance(60'000);
    // The SDK's own token is dropped too, so the next answer can come only from a new window and
    // not from a token the SDK still holds.
    sdk.SetCurrentAccessToken(std::nullopt);
    sdk.GetSettings().login_token = "token-2";
    require();
    sdk.GetSettings().login_token.clear();  // and a cancelled sign-in answers no user
    clock.Advance(60'000);
    sdk.SetCurrentAccessToken(std::nullopt);
    require();
    EXPECT_EQ(answers, (std::vector<std::string>{"token-1", "token-1", "token-2", "none"}));
    // UserInfo still gives the last user although its token has run out by now. The lifetime
    // counts for RequireUserInfo, so code that needs a usable token has to go through that.
    ASSERT_TRUE(facebook.UserInfo());
    EXPECT_EQ(facebook.UserInfo()->Token, "token-2") << "a failed sign-in leaves the last user";
}

// Covers three starts: the SDK initialises, its initialisation fails, and it was already
// initialised by an earlier manager. The app is activated in the first and last of these and not
// after a failure.
TEST_F(FacebookManagerTest, TheStartInitialisesTheSdkOnceAndActivatesTheApp) {
    struct Case {
        const char* name;
        bool fails;
        const char* line;
        int activations;
    };
    for (const Case& c : {Case{"initialised", false, "FB IsInitialized: True", 1},
                          Case{"failed", true, "FB Init Failed", 0}}) {
        SCOPED_TRACE(c.name);
        DesktopFacebookSdk::Settings settings;
        settings.init_fails = c.fails;
        // Each round gets an SDK of its own, because both the initialised state and the activation
        // count live in it and would otherwise carry over.
        DesktopFacebookSdk fresh(settings);
        platform::ScopedFacebookSdk use(fresh);
        // The manager is added by hand instead of through Start(), so that the test can swap the
        // SDK first and step through Init frame by frame.
        auto& facebook = root.CreateChild(c.name).AddComponent<FacebookManager>();
        engine.StartTask(facebook, facebook.Init(nullptr, {}));
        RunFrames(1);
        drive(facebook);
        RunFrames(2);
        EXPECT_TRUE(log.Contains("FB AppId: desktop"));
        EXPECT_TRUE(log.Contains("FB Start Init"));
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(fresh.Activations(), c.activations);
    }
    // A second start finds the SDK ready and only activates.
    DesktopFacebookSdk ready;
    // Both managers below share this SDK, which is what lets the second one find it ready.
    platform::ScopedFacebookSdk use(ready);
    auto& first = root.CreateChild("first").AddComponent<FacebookManager>();
    engine.StartTask(first, first.Init(nullptr, {}));
    drive(first);
    RunFrames(3);
    // Cleared so that the line looked for below can come only from the second start.
    log.Clear();
    auto& second = root.CreateChild("second").AddComponent<FacebookManager>();
    engine.StartTask(second, second.Init(nullptr, {}));
    RunFrames(1);
    EXPECT_TRUE(log.Contains("FB Already Initialized"));
    // One activation from each of the two starts: being already initialised skips the
    // initialisation but not the activation.
    EXPECT_EQ(ready.Activations(), 2);
}

// Name and email come from a separate request after the login, and that request has no effect
// until there is a user to fill in.
TEST_F(FacebookManagerTest, TheGraphFillsTheUsersNameAndEmailAndLinksAreShared) {
    sdk.GetSettings().login_token = "t";
    sdk.GetSettings().name = "Fay Chef";
    sdk.GetSettings().email = "fay@example.com";
    FacebookManager& facebook = Start();
    facebook.refresh_user_info();  // without a user nothing is kept
    RunFrames(2);
    EXPECT_FALSE(facebook.UserInfo());
    Answer answer;
    facebook.Login(Into(answer));
    RunFrames(2);
    facebook.refresh_user_info();
    // The graph's answer is waited for over frames as well; the user is filled in once it arrives.
    RunFrames(2);
    ASSERT_TRUE(facebook.UserInfo());
    EXPECT_EQ(facebook.UserInfo()->Name, "Fay Chef");
    EXPECT_EQ(facebook.UserInfo()->Email, "fay@example.com");
    EXPECT_TRUE(facebook.ShareLink("https://example.com/invite", "", "", ""));
    EXPECT_EQ(sdk.SharedLinks(), std::vector<std::string>{"https://example.com/invite"});
}

// Builds a credential that counts as an Apple ID, with no name or email. The user id is fixed, and
// the first case below shows that it is not passed on for this kind of credential.
platform::AppleCredential AppleId(std::string token, std::string code) {
    platform::AppleCredential credential;
    credential.user = "u-1";
    credential.identity_token = std::move(token);
    credential.authorization_code = std::move(code);
    return credential;
}

// What one Apple Login answered.
struct AppleAnswer {
    int calls = 0;
    AccountOperationResult result = AccountOperationResult::Failed;
    std::optional<AppleUserInfo> info;
};

// The Apple counterpart of the Facebook fixture. The plugin is declared before its scope for the
// same reason of lifetime.
class AppleManagerTest : public vexa::testing::HeadlessTest {
protected:
    AppleManager& Start() { return StartModule<AppleManager>(); }
    AppleManager::LoginCallback Into(AppleAnswer& answer) {
        return [&answer](AccountOperationResult result, const AppleUserInfo* info) {
            ++answer.calls;
            answer.result = result;
            if (info) answer.info = *info;
        };
    }
    DesktopAppleSignIn plugin;
    platform::ScopedAppleSignIn scope{plugin};
};

// The plugin's settings are left alone here, and without them Apple sign-in is not supported. Both
// calls are answered on the spot, with no frame run, and the plugin is not asked at all.
TEST_F(AppleManagerTest, WhereAppleIsNotOfferedEverySignInFails) {
    AppleManager& apple = Start();
    EXPECT_FALSE(apple.IsSupportAppleLogin());
    AppleAnswer answer;
    apple.Login(Into(answer));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, AccountOperationResult::Failed);
    EXPECT_TRUE(log.Contains("Login failed: Unknown"));
    // Starts as false, so only a callback that really ran and was given no user can turn it true.
    bool answered_none = false;
    apple.RequireUserInfo([&](const AppleUserInfo* info) { answered_none = info == nullptr; });
    EXPECT_TRUE(answered_none);
    EXPECT_EQ(plugin.QuickLogins(), 0);
}

struct AppleCase {
    const char* name;
    // What the plugin answers to each kind of sign-in. Rows that must stop after the quick one
    // leave the full outcome at its default.
    DesktopAppleSignIn::Outcome quick, full;
    AccountOperationResult result;
    int quick_logins, full_logins;
    // Left null in the rows that end without a user.
    std::function<void(const AppleUserInfo&)> check;  // the info on success
};
// Cases print as their names in the test output.
void PrintTo(const AppleCase& c, std::ostream* os) { *os << c.name; }

DesktopAppleSignIn::Outcome Failing(AppleAuthorizationError code) {
    DesktopAppleSignIn::Outcome outcome;
    outcome.error = code;
    return outcome;
}
DesktopAppleSignIn::Outcome Giving(platform::AppleCredential credential) {
    DesktopAppleSignIn::Outcome outcome;
    outcome.credential = std::move(credential);
    return outcome;
}

class AppleLogin : public AppleManagerTest, public ::testing::WithParamInterface<AppleCase> {};

// The quick sign-in runs first, and the full one follows only if the quick one fails with
// something other than a cancel. The counters prove which of them ran.
TEST_P(AppleLogin, TheQuickSignInFallsBackToTheFullOneUnlessCancelled) {
    const AppleCase& c = GetParam();
    plugin.GetSettings().supported = true;
    plugin.GetSettings().quick_login = c.quick;
    plugin.GetSettings().full_login = c.full;
    AppleManager& apple = Start();
    AppleAnswer answer;
    apple.Login(Into(answer));
    // One frame more than the Facebook logins get, as two sign-ins may have to answer one after
    // the other.
    RunFrames(3);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_EQ(plugin.QuickLogins(), c.quick_logins);
    EXPECT_EQ(plugin.FullLogins(), c.full_logins);
    // The options are looked at only when a full sign-in took place, since otherwise none were
    // passed.
    if (c.full_logins) {
        EXPECT_EQ(plugin.LastFullLoginOptions(), 3);
    }
    EXPECT_EQ(answer.info.has_value(), c.result == AccountOperationResult::Success);
    // The check is tested first because calling an empty std::function throws.
    if (answer.info && c.check) c.check(*answer.info);
}

// Canceled from the quick sign-in ends the login at once, while NotHandled, Failed and
// InvalidResponse lead on to the full one. There Canceled becomes Cancelled and NotHandled becomes
// Failed. So full_failed counts one login of each kind, and quick_cancelled counts one quick and
// no full.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppleLogin,
    ::testing::Values(AppleCase{"quick_sign_in",
                                Giving(AppleId("id-1", "code-1")),
                                {},
                                AccountOperationResult::Success,
                                1,
                                0,
                                [](const AppleUserInfo& info) {
                                    EXPECT_EQ(info.IdentityToken, "id-1");
                                    EXPECT_EQ(info.AuthorizationCode, "code-1");
                                    EXPECT_FALSE(info.Name);
                                    EXPECT_FALSE(info.Email);
                                    EXPECT_FALSE(info.ID);
                                }},
                      AppleCase{"quick_cancelled",
                                Failing(AppleAuthorizationError::Canceled),
                                {},
                                AccountOperationResult::Cancelled,
                                1,
                                0,
                                nullptr},
                      AppleCase{"full_after_no_stored_credential",
                                Failing(AppleAuthorizationError::NotHandled), Giving([] {
                                    auto credential = AppleId("id-2", "code-2");
                                    credential.full_name = platform::ApplePersonName{"Fay", "Chef"};
                                    credential.email = "fay@example.com";
                                    return credential;
                                }()),
                                AccountOperationResult::Success, 1, 1,
                                [](const AppleUserInfo& info) {
                                    // The given and family names arrive separately and are joined
                                    // with a space.
                                    EXPECT_EQ(info.Name, "Fay Chef");
                                    EXPECT_EQ(info.Email, "fay@example.com");
                                    EXPECT_EQ(info.AuthorizationCode, "code-2");
                                }},
                      AppleCase{"full_cancelled", Failing(AppleAuthorizationError::Failed),
                                Failing(AppleAuthorizationError::Canceled), AccountOperationResult::Cancelled,
                                1, 1, nullptr},
                      AppleCase{"full_failed", Failing(AppleAuthorizationError::InvalidResponse),
                                Failing(AppleAuthorizationError::NotHandled), AccountOperationResult::Failed,
                                1, 1, nullptr},
                      AppleCase{"another_kind_of_credential",
                                Giving([] {
                                    // A credential that is not an Apple ID still counts as a
                                    // success: its user goes into ID, and the token and code stay
                                    // empty strings.
                                    platform::AppleCredential credential;
                                    credential.is_apple_id = false;
                                    credential.user = "password-user";
                                    return credential;
                                }()),
                                {},
                                AccountOperationResult::Success,
                                1,
                                0,
                                [](const AppleUserInfo& info) {
                                    EXPECT_EQ(info.ID, "password-user");
                                    EXPECT_EQ(info.IdentityToken, "");
                                    EXPECT_EQ(info.AuthorizationCode, "");
                                }},
                      AppleCase{"no_credential",
                                [] {
                                    // Neither an error nor a credential also ends in Success, with
                                    // an empty identity token, so callers cannot take Success as
                                    // proof that there is a token.
                                    DesktopAppleSignIn::Outcome outcome;
                                    outcome.no_credential = true;
                                    return outcome;
                                }(),
                                {},
                                AccountOperationResult::Success,
                                1,
                                0,
                                [](const AppleUserInfo& info) { EXPECT_EQ(info.IdentityToken, ""); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the Facebook manager, this one does not answer from the kept user: three requests make
// three quick sign-ins.
TEST_F(AppleManagerTest, EveryRequireSignsInAfreshAndAFailureLeavesTheLastUser) {
    plugin.GetSettings().supported = true;
    plugin.GetSettings().quick_login = Giving(AppleId("id-1", "code-1"));
    AppleManager& apple = Start();
    std::vector<std::string> codes;
    auto require = [&] {
        apple.RequireUserInfo(
            [&](const AppleUserInfo* info) { codes.push_back(info ? info->AuthorizationCode : "none"); });
        RunFrames(3);
    };
    require();
    // The identity token stays the same and only the code changes, so the list of codes shows
    // which sign-in each answer came from.
    plugin.GetSettings().quick_login = Giving(AppleId("id-1", "code-2"));
    require();
    plugin.GetSettings().quick_login = Failing(AppleAuthorizationError::Canceled);
    require();
    EXPECT_EQ(codes, (std::vector<std::string>{"code-1", "code-2", "none"}));
    EXPECT_EQ(plugin.QuickLogins(), 3) << "a used authorisation code is never sent again";
    ASSERT_TRUE(apple.UserInfo());
    // The cancelled third request answered its caller with no user, yet the user from the second
    // one is still kept.
    EXPECT_EQ(apple.UserInfo()->AuthorizationCode, "code-2");
    // A revoked credential is only noted.
    plugin.RevokeCredentials("user revoked");
    RunFrames(1);
    EXPECT_TRUE(log.Contains("CredentialsRevoked: user revoked"));
    EXPECT_TRUE(apple.UserInfo());
}

}  // namespace
}  // namespace game
