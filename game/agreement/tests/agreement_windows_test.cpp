/*
 * Opens the agreement windows through the UI manager, taps their buttons by node path and checks
 * what follows in the popup states, the logged steps, the server's store and the opened pages.
 * Each test starts the agreement before it opens a window, and signs in as well where the window
 * needs a player. Taps start work that runs over later frames, so a test waits with Settle or
 * RunUntil before it reads the outcome. The number of busy-window holds ties the cases together:
 * it goes up to 1 while work is under way and must be back at 0 on success, on failure and when a
 * window is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "build_settings/app_links.h"
#include "engine/ui_text.h"
#include "framework/device/native_bridge.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/common_window.h"
#include "game/agreement/bind_fb_window.h"
#include "game/agreement/contact_us_window.h"
#include "game/agreement/invite_friend_window.h"
#include "game/agreement/like_us_window.h"
#include "game/agreement/privacy_window.h"
#include "game/agreement/rate_us_window.h"
#include "game/agreement/setting_window.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/social_services.h"
#include "game/model/zarn_sublevel.h"
#include "game/testing/agreement_fixture.h"
#include "platform/android_host.h"

namespace game {
namespace {

using testing::AgreementTest;
using Fault = tools::GameServer::Fault;

// Every window of the subsystem opens from its shipped template and finds every node it looks for.
TEST_F(AgreementTest, EveryWindowFindsItsNodesInItsShippedTemplate) {
    StartAgreement();
    // One sign-in serves the whole loop, since the windows are opened one after another in the
    // same session.
    SignIn();  // the support chat reads its thread
    vexa::UIManager& ui = *framework->UIManager();
    // OpenWindow takes the window type as a template argument, which a table cannot hold, so each
    // row wraps its own call in a function.
    struct Case {
        const char* name;
        std::function<vexa::WindowUI*()> open;
    };
    const Case cases[] = {
        {"PrivacyWindow", [&] { return ui.OpenWindow<PrivacyWindow>(vexa::UILayer::Block); }},
        {"RateUsWindow", [&] { return ui.OpenWindow<RateUsWindow>(vexa::UILayer::Common); }},
        {"BindFBWindow", [&] { return ui.OpenWindow<BindFBWindow>(vexa::UILayer::Common); }},
        {"LikeUsWindow", [&] { return ui.OpenWindow<LikeUsWindow>(vexa::UILayer::Common); }},
        {"InviteFriendWindow", [&] { return ui.OpenWindow<InviteFriendWindow>(vexa::UILayer::Common); }},
        {"ContactUsWindow", [&] { return ui.OpenWindow<ContactUsWindow>(vexa::UILayer::Common); }},
        {"SettingWindow", [&] { return ui.OpenWindow<SettingWindow>(vexa::UILayer::Common); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each opening, so that an error found below belongs to the window named in
        // the trace and not to the one before.
        log.Clear();
        vexa::WindowUI* window = c.open();
        // A null window ends the whole test here, because the lines below use the pointer.
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(Opened(window));
        EXPECT_EQ(MissingNodeLines(), 0);
        for (const auto& line : log.Lines()) {
            EXPECT_NE(line.severity, engine::LogSeverity::Error) << line.text;
        }
        // The frames let the close run its course before the next window of the table opens.
        window->Close();
        RunFrames(30);
    }
}

// Open starts the agreement and signs in, so a test calls it once; a further window in the same
// test is opened straight from the UI manager.
class BindFBWindowTest : public AgreementTest {
protected:
    BindFBWindow& Open() {
        StartAgreement();
        player = SignIn();
        window = framework->UIManager()->OpenWindow<BindFBWindow>(vexa::UILayer::Common);
        // The ASSERT macros return without a value, which a function returning a reference cannot
        // do, so a failure here is recorded and the test goes on.
        EXPECT_TRUE(Opened(window));
        return *window;
    }
    // The player who signed in, kept to check that the server ties the social account to this same
    // player; 0 until Open has run.
    std::uint64_t player = 0;
    BindFBWindow* window = nullptr;
};

TEST_F(BindFBWindowTest, ConnectBindsTheSocialAccountAndCloses) {
    facebook.GetSettings().login_token = "facebook-test-token-1";
    Open();
    EXPECT_TRUE(HasStep("FTEEvent", "FTE_EVENT_CONNECT_FB_POP"));
    TapIn(*window, "Root/FirstButton");
    // Checked right after the tap, while the sign-in is still under way: the window says it is
    // binding and one hold is out. The same count must read 0 at the end.
    EXPECT_TRUE(window->IsBinding());
    EXPECT_EQ(WaitingHolds(), 1) << "the busy window while the sign-in runs";
    // From here on the window member points to a window that is gone, so the checks below ask the
    // account, the server and the popup instead.
    ASSERT_TRUE(Settle([&] { return Window<BindFBWindow>() == nullptr; })) << "the window closes";
    Idle();
    EXPECT_TRUE(account->IsBindFacebook());
    EXPECT_EQ(server->Store().BoundPlayer(tools::ServerStore::Provider::Facebook, "fb-100001"), player);
    EXPECT_TRUE(HasStep("GameEvent", "GAME_EVENT_BINDFACEBOOK_SUCCESS"));
    EXPECT_EQ(Popup(AgreementManager::key_BindFacebook)->State(), AgreementManager::PopupStateFinished);
    EXPECT_EQ(WaitingHolds(), 0);
    EXPECT_FALSE(NoticeOpen());
}

// Both ways to fail must end alike: a notice, a finished popup state, no hold left and no binding,
// with the window still open.
TEST_F(BindFBWindowTest, AFailedOrCancelledBindingShowsTheNoticeAndEndsTheOfferAllTheSame) {
    struct Case {
        const char* name;
        const char* token;  // "" cancels
        const char* result;
    };
    const Case cases[] = {{"cancelled", "", "Cancelled"},
                          {"refused by the server", "facebook-expired-token", "Failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        facebook.GetSettings().login_token = c.token;
        // A failed binding leaves the window open, so the second case taps the same window again,
        // and Open does not run twice.
        if (!window) Open();
        // Put back to 0 in each pass, so that the finished state found below was set by this
        // attempt and not left over from the one before.
        Popup(AgreementManager::key_BindFacebook)->SetState(0);
        TapIn(*window, "Root/FirstButton");
        ASSERT_TRUE(Settle([&] { return !window->IsBinding(); }));
        Idle();
        // The logged step is the event name, a space and the result, so the empty token must give
        // "GAME_EVENT_BINDFACEBOOK_FAILED Cancelled" and the expired one the same name with
        // "Failed".
        EXPECT_TRUE(HasStep("GameEvent", std::string("GAME_EVENT_BINDFACEBOOK_FAILED ") + c.result))
            << ::testing::PrintToString(Steps("GameEvent"));
        ASSERT_TRUE(NoticeOpen());
        EXPECT_EQ(Notice()->GetData().Content, "&key.UI_bind_fb_fail_authen_error_text");
        EXPECT_FALSE(Notice()->GetData().ShowClose);
        EXPECT_FALSE(Notice()->GetData().ShowCancel);
        EXPECT_TRUE(IsOpen(Window<BindFBWindow>())) << "the binding window stays for another try";
        EXPECT_EQ(Popup(AgreementManager::key_BindFacebook)->State(), AgreementManager::PopupStateFinished);
        EXPECT_EQ(WaitingHolds(), 0);
        EXPECT_FALSE(account->IsBindFacebook());
        // Closed before the next case, or its check for an open notice would be met by this old
        // one.
        Notice()->Close();
        RunFrames(30);
    }
}

TEST_F(BindFBWindowTest, LaterClosesWithoutAnsweringAndASecondTapStartsNoSecondSignIn) {
    facebook.GetSettings().login_token = "facebook-test-token-1";
    Open();
    // Drops the requests made while opening, so that the count of /login below covers the two taps
    // and nothing earlier.
    server->ClearJournal();
    // The answer waits for the test, so that the second tap surely comes while the sign-in runs.
    server->InjectFault("/login", Fault::HeldBack());
    TapIn(*window, "Root/FirstButton");
    // The first tap has already put the window in its binding state; this one must be swallowed,
    // which the single /login request proves once the held answer is let go.
    TapIn(*window, "Root/FirstButton");
    EXPECT_TRUE(window->IsBinding());
    server->ReleaseHeld();
    ASSERT_TRUE(Settle([&] { return Window<BindFBWindow>() == nullptr; }));
    Idle();
    EXPECT_EQ(Requests("/login"), 1);

    // The binding above finished the offer. The state goes back to 0 so that the last check can
    // tell whether the later button touched it.
    Popup(AgreementManager::key_BindFacebook)->SetState(0);
    auto* again = framework->UIManager()->OpenWindow<BindFBWindow>(vexa::UILayer::Common);
    ASSERT_TRUE(Opened(again));
    TapIn(*again, "Root/LaterButton");
    EXPECT_TRUE(RunUntil([&] { return Window<BindFBWindow>() == nullptr; }, 200));
    EXPECT_TRUE(HasStep("GameEvent", "GAME_EVENT_BINDFACEBOOK_LATER"));
    EXPECT_EQ(Popup(AgreementManager::key_BindFacebook)->State(), 0) << "later is no answer";
}

// The reward window of the lobby, as it will answer: opened or not.
class ScriptedRewardWindow : public InfinityEnergyRewardWindow {
public:
    bool Opens = true;
    // Counts the calls, also those answered with false, so a test can tell a reward that was asked
    // for and refused (1) from one that was never asked for (0).
    int Opened = 0;
    bool Open() override {
        ++Opened;
        return Opens;
    }
};

// A scriptable Android host, installed before the engine so that it outlives the modules using it.
struct HostHolder {
    HostHolder() {
        platform::SetCurrentAndroidHost(&host);
        vexa::NativeBridge::Reset();
    }
    // The body runs before the host member is destroyed, so the platform lets go of its pointer
    // while the object still exists.
    ~HostHolder() {
        platform::SetCurrentAndroidHost(nullptr);
        vexa::NativeBridge::Reset();
    }
    platform::DesktopAndroidHost host;
};

// The order of the bases matters: HostHolder comes first, so its constructor runs before that of
// AgreementTest and its destructor after. Swapped, the engine would be built without the host and
// would outlive it.
class LikeUsWindowTest : public HostHolder, public AgreementTest {
protected:
    LikeUsWindow& Open() {
        StartAgreement();
        // Installed before the window opens, so the reward window is in place by the time a like
        // asks for it.
        installation = services.Install<InfinityEnergyRewardWindow>(reward);
        window = framework->UIManager()->OpenWindow<LikeUsWindow>(vexa::UILayer::Common);
        EXPECT_TRUE(Opened(window));
        return *window;
    }
    // Declared before the installation. Members are destroyed in reverse order, so the service is
    // still there when its installation ends.
    ScriptedRewardWindow reward;
    vexa::ServiceRegistry::Installation installation;
    LikeUsWindow* window = nullptr;
};

// The two cases differ in where the page opens: through the host with a page id when the app is
// installed, through the engine's URL call when it is not. The wait and the reward after it are
// the same.
TEST_F(LikeUsWindowTest, LikeOpensThePageAndTwoSecondsLaterTheReward) {
    struct Case {
        const char* name;
        bool app_installed;
    };
    Open();
    for (const Case& c : {Case{"in the browser", false}, Case{"in the social-network app", true}}) {
        SCOPED_TRACE(c.name);
        host.GetSettings().facebook_installed = c.app_installed;
        // The first pass ends with the window closing itself, so the second needs a new one. It is
        // not opened with Open, which would start the agreement again.
        if (!Window<LikeUsWindow>()) {
            window = framework->UIManager()->OpenWindow<LikeUsWindow>(vexa::UILayer::Common);
            ASSERT_TRUE(Opened(window));
        }
        Popup(AgreementManager::key_LikeUs)->SetState(0);
        reward.Opened = 0;
        // Both lists live on through the loop, so each pass compares with the lengths before its
        // tap. In the second pass the URL list already holds the page of the first and must not
        // grow.
        const size_t urls = engine.GetApplication().opened_urls.size();
        const size_t pages = host.OpenedPages().size();
        TapIn(*window, "LikeUs/FirstButton");
        if (c.app_installed) {
            ASSERT_EQ(host.OpenedPages().size(), pages + 1);
            EXPECT_EQ(host.OpenedPages().back().url, build_settings::SocialPageUrl);
            EXPECT_EQ(host.OpenedPages().back().page_id, build_settings::SocialPageId);
            EXPECT_EQ(engine.GetApplication().opened_urls.size(), urls);
        } else {
            ASSERT_EQ(engine.GetApplication().opened_urls.size(), urls + 1);
            EXPECT_EQ(engine.GetApplication().opened_urls.back(), build_settings::SocialPageUrl);
        }
        EXPECT_EQ(WaitingHolds(), 1);
        TapIn(*window, "LikeUs/FirstButton");  // a second like while it waits counts for nothing
        RunFrames(18, 0.1f);                   // 1.9 s
        EXPECT_EQ(reward.Opened, 0);
        // Three more frames of 0.1 s take the wait from 1.9 s to 2.2 s, past the two seconds. A
        // count of exactly 1 also shows that the second tap did not start a second wait.
        RunFrames(3, 0.1f);
        EXPECT_EQ(reward.Opened, 1);
        EXPECT_EQ(WaitingHolds(), 0);
        EXPECT_EQ(Popup(AgreementManager::key_LikeUs)->State(), AgreementManager::PopupStateFinished);
        EXPECT_TRUE(RunUntil([&] { return Window<LikeUsWindow>() == nullptr; }, 200));
    }
}

TEST_F(LikeUsWindowTest, WithoutARewardWindowTheQuestionStaysOpenAndAClosedWindowGivesItsHoldBack) {
    // The reward window now answers false, as when it cannot open. The like must then leave its
    // popup state unfinished, but still give its hold back.
    reward.Opens = false;
    Open();
    TapIn(*window, "LikeUs/FirstButton");
    // 25 frames of 0.1 s are 2.5 s, so the two-second wait is over and the reward has been asked
    // for once.
    RunFrames(25, 0.1f);
    EXPECT_EQ(reward.Opened, 1);
    EXPECT_NE(Popup(AgreementManager::key_LikeUs)->State(), AgreementManager::PopupStateFinished);
    EXPECT_TRUE(log.Contains("the like-us question stays open"));
    EXPECT_EQ(WaitingHolds(), 0);

    // Gone before the reward (a scene change): the busy window is not left held.
    ASSERT_TRUE(RunUntil([&] { return Window<LikeUsWindow>() == nullptr; }, 200));
    window = framework->UIManager()->OpenWindow<LikeUsWindow>(vexa::UILayer::Common);
    ASSERT_TRUE(Opened(window));
    TapIn(*window, "LikeUs/FirstButton");
    EXPECT_EQ(WaitingHolds(), 1);
    // The scene cleanup takes the window away in the middle of its wait, with one hold out.
    framework->UIManager()->OnCleanupScene();
    // 4 s is twice the wait, so a reward call that had survived the window would have come by now
    // and raised the count from 1 to 2.
    RunFrames(40, 0.1f);
    EXPECT_EQ(WaitingHolds(), 0);
    EXPECT_EQ(reward.Opened, 1) << "no reward from a window that is gone";
}

TEST_F(LikeUsWindowTest, LaterJustCloses) {
    Open();
    TapIn(*window, "LikeUs/LaterButton");
    EXPECT_TRUE(RunUntil([&] { return Window<LikeUsWindow>() == nullptr; }, 200));
    EXPECT_EQ(reward.Opened, 0);
    EXPECT_TRUE(engine.GetApplication().opened_urls.empty());
}

// The share sheet, as it will answer.
class CountingShare : public ShareService {
public:
    int Invites = 0;
    // Shows nothing and does not pause the app, so the test below has to queue the pause and the
    // return itself.
    void SendSystemInvite() override { ++Invites; }
};

TEST_F(AgreementTest, TheInviteWindowNamesTheConfiguredRewardAndBothButtonsInvite) {
    StartAgreement();
    // Declared before its installation, so that it is destroyed after it.
    CountingShare share;
    auto installation = services.Install<ShareService>(share);
    auto* window = framework->UIManager()->OpenWindow<InviteFriendWindow>(vexa::UILayer::Common);
    ASSERT_TRUE(Opened(window));
    // Read from the configuration instead of written out, so the test holds for whatever reward is
    // configured.
    const int diamonds = agreement->GlobalConfig()->InviteRewardDiamond;
    auto text = [&](const char* path) {
        auto* label = window->GetObject().Find(path)->GetComponent<engine::RichTextLabel>();
        return label ? label->GetText() : std::string("<none>");
    };
    EXPECT_EQ(text("Root/MidImage/DiamondCount"), std::to_string(diamonds));
    // The button shows the amount with a plus sign: with a reward of 20 the picture reads "20" and
    // the button "+20".
    EXPECT_EQ(text("Root/BottomGroup/InviteButtonDiamond/DiamondCount"), "+" + std::to_string(diamonds));
    vexa::LocalizeManager& localize = *framework->LocalizeManager();
    EXPECT_EQ(text("Root/MidImage/Text1"),
              localize.GetLocalStringWithFormats("UI_social_invite_reward_msg", {}, diamonds));
    EXPECT_EQ(text("Root/DescText"),
              localize.GetLocalStringWithFormats("UI_social_invite_howto_msg", {},
                                                 agreement->InviteRewardLevel()->DisplayID()));
    // The comparison above would also hold if the localized text had no place for the level, as
    // both sides would lack it. This check makes sure the level is really named.
    EXPECT_NE(text("Root/DescText").find(agreement->InviteRewardLevel()->DisplayID()), std::string::npos);
    EXPECT_FALSE(window->IsInvitePending());
    TapIn(*window, "Root/BottomGroup/InviteButton");
    EXPECT_TRUE(window->IsInvitePending());
    // The share sheet takes the app away; coming back ends the invite under way.
    engine.QueueApplicationPause(true);
    RunFrames(1);
    EXPECT_TRUE(window->IsInvitePending()) << "still away";
    engine.QueueApplicationPause(false);
    RunFrames(1);
    EXPECT_FALSE(window->IsInvitePending());
    RunFrames(30);
    TapIn(*window, "Root/BottomGroup/InviteButtonDiamond");
    EXPECT_TRUE(window->IsInvitePending());
    // One invite for each of the two buttons, which shows that both lead to the same service.
    EXPECT_EQ(share.Invites, 2);
    // The second invite is still pending here, and the window must close all the same.
    TapIn(*window, "Root/CloseButton");
    EXPECT_TRUE(RunUntil([&] { return Window<InviteFriendWindow>() == nullptr; }, 200));
}

}  // namespace
}  // namespace game
