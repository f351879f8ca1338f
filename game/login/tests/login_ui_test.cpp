/*
 * Tests both sign-in windows by tapping their buttons and watching the routes the game takes, the
 * requests the server receives, the analytics steps and the notices. Each fixture's Open starts
 * the agreement set-up, opens the window and expects it to have opened. Results arrive later, so
 * the tests wait for them with Settle, and some then call Idle before they check counts and state.
 * The network's answer is steered through login_token, where an empty token means that the player
 * cancels.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/rect_transform.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/agreement/privacy_window.h"
#include "game/login/login_ui.h"
#include "game/login/save_progress_window.h"
#include "game/testing/agreement_fixture.h"

namespace game {
namespace {

// The login window over the shipped template, with the account against the local game server and
// the consent subsystem in its row; the progression's scene router records where the game goes.
class LoginUITest : public testing::AgreementTest {
protected:
    // StartAgreement runs only when it has not run yet, so a test can call Open again. The
    // acceptance is written before the window opens, because on_open is what asks for the terms.
    LoginUI& Open(bool agreed = true) {
        if (!agreement) StartAgreement();
        Cook().SetPrivacyAgreed(agreed);
        window = framework->UIManager()->OpenWindow<LoginUI>(vexa::UILayer::Common);
        EXPECT_TRUE(Opened(window));
        return *window;
    }
    // ActiveInHierarchy takes hidden parents into account, so a button under a hidden ButtonGroup
    // is not shown. A missing node also reads as not shown, so a check for a hidden button needs
    // MissingNodeLines beside it.
    bool Shown(const std::string& path) const {
        engine::Object* node = window->GetObject().Find(path);
        return node && node->ActiveInHierarchy();
    }
    bool ButtonsShown() const { return Shown("ButtonGroup"); }
    // The player's social account was bound on an earlier run; this run has no sign-in.
    void BoundWithoutSignIn(const std::string& token) {
        // Goes through an actual LoginWithFacebook so that the binding exists in the save and on
        // the server, then drops the server's tokens and the network's own. What remains is a
        // bound account without a session.
        facebook.GetSettings().login_token = token;
        ASSERT_EQ(Login([&](AccountOperationCallback done) { account->LoginWithFacebook(done); }),
                  AccountOperationResult::Success);
        ASSERT_TRUE(account->IsBindFacebook());
        Auth().SetToken(std::nullopt);
        Auth().SetRefreshToken(std::nullopt);
        facebook.SetCurrentAccessToken(std::nullopt);  // the network's app is signed out too
        // The set-up sign-in leaves its own routes, requests and events; clearing them lets the
        // test count only what Play causes.
        routes.clear();
        server->ClearJournal();
        analytics.ClearEvents();
    }

    LoginUI* window = nullptr;
};

TEST_F(LoginUITest, TheHiddenButtonsStayHiddenAndTheNetworkButtonFollowsTheBinding) {
    struct Case {
        const char* name;
        std::optional<std::string> facebook_id;
        std::optional<std::string> apple_id;
        bool network_button;
    };
    const Case cases[] = {
        {"a guest", std::nullopt, std::nullopt, true},
        {"bound to the network", "fb-100001", std::nullopt, false},
        {"bound to Apple only", std::nullopt, "apple-1", true},
    };
    StartAgreement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ids are set in every case, null included, so a binding does not carry over: the
        // fb-100001 of the second case is gone again in the third.
        Common().SetFacebookID(c.facebook_id);
        Common().SetAppleAccountID(c.apple_id);
        analytics.ClearEvents();
        Open();
        EXPECT_EQ(MissingNodeLines(), 0);
        EXPECT_TRUE(Shown("ButtonGroup/PlayButton"));
        EXPECT_EQ(Shown("ButtonGroup/FacebookButton"), c.network_button);
        EXPECT_FALSE(Shown("ButtonGroup/SaveProgressButton"));
        EXPECT_FALSE(Shown("ButtonGroup/DebugButton"));
        EXPECT_EQ(Steps("FTEEvent"), std::vector<std::string>{"FTE_EVENT_ENTER_LOGIN_SCREEN"});
        EXPECT_FALSE(window->Property().UseCommonAnimation);
        EXPECT_FALSE(window->Property().PlayOpenCloseSound);
        window->Close();
        // The next round needs a new window whose on_create runs again, since that is what logs
        // the enter event and reads the binding.
        ASSERT_TRUE(RunUntil([&] { return Window<LoginUI>() == nullptr; }, 200));
    }
}

TEST_F(LoginUITest, OpeningAsksForTheTermsOnlyWhenTheyAreNotAccepted) {
    Open(/*agreed=*/true);
    RunFrames(5);
    EXPECT_EQ(Window<PrivacyWindow>(), nullptr);
    window->Close();
    ASSERT_TRUE(RunUntil([&] { return Window<LoginUI>() == nullptr; }, 200));

    Open(/*agreed=*/false);
    auto* privacy = Window<PrivacyWindow>();
    ASSERT_TRUE(Opened(privacy)) << "whatever the region, a save without the acceptance is asked";
    EXPECT_EQ(privacy->Layer(), vexa::UILayer::Block) << "above the login window";
    // The consent window covers the login window: a tap on Play reaches the consent window.
    clock.Advance(kTapGapMs);
    Tap(PathOf(*window->GetObject().Find("ButtonGroup/PlayButton")));
    RunFrames(5);
    // No request and visible buttons together show that the tap did not reach on_login_clicked,
    // which hides the group at once.
    EXPECT_EQ(Requests("/login"), 0);
    EXPECT_TRUE(ButtonsShown());
    TapIn(*privacy, "PrivacyPolicy/UI/AgreeButton");
    EXPECT_EQ(routes, std::vector<std::string>{"level"}) << "straight into the first level";
    EXPECT_EQ(Requests("/login"), 0) << "without any sign-in";
}

TEST_F(LoginUITest, PlaySignsInByTheDeviceAndEntersTheGame) {
    Open();
    TapIn(*window, "ButtonGroup/PlayButton");
    EXPECT_TRUE(HasStep("FTEEvent", "FTE_EVENT_LOGIN_TAP_PLAY"));
    EXPECT_FALSE(ButtonsShown()) << "the buttons hide while the sign-in runs";
    ASSERT_TRUE(Settle([&] { return !routes.empty(); }));
    EXPECT_EQ(routes, std::vector<std::string>{"level"});
    EXPECT_TRUE(account->IsLogin());
    EXPECT_EQ(Requests("/login"), 1);
    EXPECT_FALSE(NoticeOpen());
}

TEST_F(LoginUITest, PlayWithTheBoundNetworkAccountSignsInAsThatPlayer) {
    Open();
    BoundWithoutSignIn("facebook-test-token-1");
    // This is the bound player's id; if Play signed in as a different player, the comparison below
    // would fail.
    const std::uint64_t player = Common().PlayerID();
    TapIn(*window, "ButtonGroup/PlayButton");
    ASSERT_TRUE(Settle([&] { return !routes.empty(); }));
    Idle();
    EXPECT_EQ(routes, std::vector<std::string>{"level"});
    EXPECT_TRUE(account->IsLogin());
    EXPECT_EQ(Common().PlayerID(), player);
    EXPECT_EQ(server->Store().BoundPlayer(tools::ServerStore::Provider::Facebook, "fb-100001"), player);
}

// A cancelled sign-in of Play leaves the choice to the player: confirm plays on without a sign-in,
// cancel (or a tap outside) brings the buttons back.
TEST_F(LoginUITest, AFailedPlayOffersToPlayOnOrToTryAgain) {
    struct Case {
        const char* name;
        const char* node;  // in the notice; null: a tap outside it
        bool enters;
    };
    // Confirm has to come last: it enters the game, and routes is not cleared between the cases.
    // Cancel and the tap outside leave routes empty and the buttons visible for the next tap on
    // Play.
    const Case cases[] = {
        {"cancel", "Content/Bottom/CancelButton", false},
        {"outside", nullptr, false},
        {"confirm", "Content/Bottom/ConfirmButton", true},
    };
    Open();
    // Bound on an earlier run; this run has signed in to neither the server nor the network.
    Common().SetFacebookID("fb-100001");
    facebook.GetSettings().login_token = "";  // the player cancels the network's sign-in
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics.ClearEvents();
        TapIn(*window, "ButtonGroup/PlayButton");
        ASSERT_TRUE(Settle([&] { return NoticeOpen(); }));
        // Comparing the full list also shows that a failed Play logs no failure event of its own,
        // unlike the network button.
        EXPECT_EQ(Steps("FTEEvent"), std::vector<std::string>{"FTE_EVENT_LOGIN_TAP_PLAY"});
        vexa::CommonWindow& notice = *Notice();
        ASSERT_TRUE(Opened(&notice));
        EXPECT_EQ(notice.GetData().Content, "&key.UI_Login_fail");
        EXPECT_FALSE(notice.GetData().ShowClose);
        EXPECT_TRUE(notice.GetData().ShowCancel);
        EXPECT_EQ(WaitingHolds(), 0) << "the sign-in's hold is given back once";
        EXPECT_FALSE(ButtonsShown());
        if (c.node) {
            TapIn(notice, c.node);
        } else {
            const engine::Rect area = notice.GetObject().GetComponent<engine::RectTransform>()->WorldRect();
            clock.Advance(kTapGapMs);
            // Five units in from the corner of the notice window's own rectangle, which is inside
            // the window but clear of its content. With a rectangle that starts at (0, 0) the tap
            // lands at (5, 5).
            input->Tap({area.x + 5.f, area.y + 5.f});
        }
        RunFrames(30);
        EXPECT_FALSE(NoticeOpen());
        EXPECT_EQ(!routes.empty(), c.enters);
        // For cancel, enters is false: no route, and the buttons are back. For confirm it is true:
        // one route, and the buttons stay hidden because only OnCancel shows them.
        EXPECT_EQ(ButtonsShown(), !c.enters);
    }
    EXPECT_EQ(routes, std::vector<std::string>{"level"});
    EXPECT_FALSE(account->IsLogin()) << "confirm plays on without a sign-in";
}

struct NetworkCase {
    const char* name;
    const char* token;    // "" cancels
    const char* failure;  // the funnel's data1 of a failure, or null
};

class NetworkButton : public LoginUITest, public ::testing::WithParamInterface<NetworkCase> {};

// A null failure takes the success branch and returns early. Otherwise the text must follow the
// event's name, so the cancelled case expects the step "FTE_EVENT_LOGIN_FACEBOOK_FAILED
// Cancelled".
TEST_P(NetworkButton, SignsInOrShowsItsNoticeAndStays) {
    const NetworkCase& c = GetParam();
    Open();
    facebook.GetSettings().login_token = c.token;
    TapIn(*window, "ButtonGroup/FacebookButton");
    EXPECT_TRUE(HasStep("FTEEvent", "FTE_EVENT_LOGIN_TAP_FACEBOOK"));
    if (!c.failure) {
        ASSERT_TRUE(Settle([&] { return !routes.empty(); }));
        EXPECT_EQ(routes, std::vector<std::string>{"level"});
        EXPECT_TRUE(account->IsBindFacebook());
        EXPECT_FALSE(NoticeOpen());
        return;
    }
    ASSERT_TRUE(Settle([&] { return NoticeOpen(); }));
    Idle();
    EXPECT_TRUE(HasStep("FTEEvent", std::string("FTE_EVENT_LOGIN_FACEBOOK_FAILED ") + c.failure))
        << ::testing::PrintToString(Steps("FTEEvent"));
    vexa::CommonWindow& notice = *Notice();
    EXPECT_EQ(notice.GetData().Content, "&key.UI_bind_fb_fail_authen_error_text");
    EXPECT_FALSE(notice.GetData().ShowClose);
    // Unlike the notice of a failed Play, this one has no cancel: the buttons were not hidden, so
    // there is nothing to bring back.
    EXPECT_FALSE(notice.GetData().ShowCancel);
    EXPECT_EQ(WaitingHolds(), 0);
    EXPECT_TRUE(ButtonsShown()) << "the buttons stay as they were";
    EXPECT_TRUE(routes.empty());
    ASSERT_TRUE(Opened(&notice));
    TapIn(notice, "Content/Bottom/ConfirmButton");
    RunFrames(30);
    EXPECT_TRUE(routes.empty()) << "confirm only closes the notice";
    EXPECT_TRUE(IsOpen(window)) << "the player can try again";
}

// The last argument makes each case's name part of the test's name, where GoogleTest accepts only
// letters, digits and underscores; hence refused_by_the_server instead of a phrase with spaces.
INSTANTIATE_TEST_SUITE_P(Cases, NetworkButton,
                         ::testing::Values(NetworkCase{"cancelled", "", "Cancelled"},
                                           NetworkCase{"refused_by_the_server", "facebook-expired-token",
                                                       "Failed"},
                                           NetworkCase{"signed_in", "facebook-test-token-2", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginUITest, ASecondTapWhileSigningInStartsNothingMore) {
    Open();
    facebook.GetSettings().login_token = "facebook-test-token-1";
    // The network button is used because Play would hide its own group on the first tap.
    TapIn(*window, "ButtonGroup/FacebookButton");
    TapIn(*window, "ButtonGroup/FacebookButton");
    ASSERT_TRUE(Settle([&] { return !routes.empty(); }));
    // Gives a second sign-in time to show up before the requests and routes are counted.
    Idle();
    EXPECT_EQ(Requests("/login"), 1);
    EXPECT_EQ(routes.size(), 1u);
}

class SaveProgressWindowTest : public testing::AgreementTest {
protected:
    // The callback only adds to a counter instead of entering the game, so the scene does not
    // change and one window can serve several sign-ins.
    SaveProgressWindow& Open() {
        StartAgreement();
        window = framework->UIManager()->OpenWindow<SaveProgressWindow>(vexa::UILayer::Common);
        window->Init([this] { ++successes; });
        EXPECT_TRUE(Opened(window));
        EXPECT_EQ(MissingNodeLines(), 0);
        return *window;
    }
    SaveProgressWindow* window = nullptr;
    int successes = 0;
};

// The cases share one window, so each later one also shows that the result before it cleared
// _signing_in: with the flag left set, the tap would return early and log no event.
TEST_F(SaveProgressWindowTest, EachSignInCallsTheCallbackOrShowsItsOwnNotice) {
    struct Case {
        const char* name;
        const char* button;
        bool apple_supported;
        const char* token;
        std::vector<std::string> steps;
        const char* notice;  // null: success
    };
    const Case cases[] = {
        {"Apple on a device without it",
         "Root/ButtonGroup/AppleButton",
         false,
         "",
         {"FTE_EVENT_LOGIN_TAP_APPLE", "FTE_EVENT_LOGIN_APPLE_FAILED Cancelled"},
         "&key.UI_bind_Apple_fail_authen_error_text"},
        {"the network, cancelled",
         "Root/ButtonGroup/FBButton",
         false,
         "",
         {"FTE_EVENT_LOGIN_TAP_FACEBOOK", "FTE_EVENT_LOGIN_FACEBOOK_FAILED Cancelled"},
         "&key.UI_bind_fb_fail_authen_error_text"},
        {"the network, signed in",
         "Root/ButtonGroup/FBButton",
         false,
         "facebook-test-token-1",
         {"FTE_EVENT_LOGIN_TAP_FACEBOOK"},
         nullptr},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics.ClearEvents();
        apple.GetSettings().supported = c.apple_supported;
        facebook.GetSettings().login_token = c.token;
        // The counter runs on through the loop, so each case compares with its own start: a
        // failure leaves it equal, a success adds exactly one.
        const int before = successes;
        TapIn(*window, c.button);
        if (c.notice) {
            ASSERT_TRUE(Settle([&] { return NoticeOpen(); }));
            Idle();
            EXPECT_EQ(Notice()->GetData().Content, c.notice);
            EXPECT_FALSE(Notice()->GetData().ShowClose);
            EXPECT_FALSE(Notice()->GetData().ShowCancel);
            EXPECT_EQ(WaitingHolds(), 0);
            EXPECT_EQ(successes, before);
            // The notice has to be gone before the next case, or a wait for NoticeOpen would end
            // at once on the old one.
            Notice()->Close();
            RunFrames(30);
        } else {
            ASSERT_TRUE(Settle([&] { return successes > before; }));
            EXPECT_EQ(successes, before + 1);
            EXPECT_TRUE(account->IsBindFacebook());
        }
        EXPECT_EQ(Steps("FTEEvent"), c.steps);
        EXPECT_TRUE(IsOpen(window)) << "the window stays; success enters the game, which changes the scene";
    }
}

TEST_F(SaveProgressWindowTest, CloseAndATapOutsideCloseIt) {
    Open();
    TapIn(*window, "Root/TitleGroup/close");
    ASSERT_TRUE(RunUntil([&] { return Window<SaveProgressWindow>() == nullptr; }, 200));
    // Opened without Init, so this window holds an empty callback and could not raise the counter.
    window = framework->UIManager()->OpenWindow<SaveProgressWindow>(vexa::UILayer::Common);
    ASSERT_TRUE(Opened(window));
    // This is the window's full rectangle, while closing depends on Root's; a point 5 units in
    // from the corner lies inside the first and outside the second.
    const engine::Rect area = window->GetObject().GetComponent<engine::RectTransform>()->WorldRect();
    clock.Advance(kTapGapMs);
    input->Tap({area.x + 5.f, area.y + 5.f});
    EXPECT_TRUE(RunUntil([&] { return Window<SaveProgressWindow>() == nullptr; }, 200));
    EXPECT_EQ(successes, 0);
}

}  // namespace
}  // namespace game
