/*
 * Drives the settings window through its switches, language choice, account binding and account
 * deletion, and checks each result both on the screen and where it is kept: the save, the audio
 * manager, the account or the server's store. The fixture starts the agreement, signs in, and puts
 * a scripted store and a recorded route to the login in place of the real ones. Settings of the
 * Apple and social sign-in are made before the window or the tap that depends on them. Successful
 * binding and handing over to another window close the settings, so later steps look the window up
 * or open it anew. The deletion tests run in builds that carry the deletion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/assets/version_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/common_message_ui.h"
#include "framework/ui/language_window.h"
#include "game/agreement/bind_fb_window.h"
#include "game/agreement/contact_us_window.h"
#include "game/agreement/setting_window.h"
#include "game/model/zarn_utils.h"
#include "game/testing/agreement_fixture.h"

namespace game {
namespace {

using Fault = tools::GameServer::Fault;

class SettingWindowTest : public testing::AgreementTest {
protected:
    SettingWindow& Open() {
        // Runs once per test. A test that has already called StartAgreement, as the binding cases
        // do, passes by the whole block and so has no sign-in, no scripted store and no recorded
        // route.
        if (!agreement) {
            StartAgreement();
            player = SignIn();
            store_installation = services.Install<StoreService>(store);
            // The way to the login is written down instead of taken, so that a test can wait for
            // it and check that it came once.
            router.OnEnterLoginBehindLoading = [this] { routes.push_back("login behind loading"); };
        }
        window = framework->UIManager()->OpenWindow<SettingWindow>(vexa::UILayer::Common);
        EXPECT_TRUE(Opened(window));
        return *window;
    }
    void CloseAndWait() {
        // The window may have closed itself already, and then the member no longer points to a
        // live one, so it is looked up first.
        if (Window<SettingWindow>()) window->Close();
        EXPECT_TRUE(RunUntil([&] { return Window<SettingWindow>() == nullptr; }, 200));
    }
    // A node that is not in the template counts as not shown, the same as one that is switched
    // off.
    bool Shown(const std::string& path) const {
        engine::Object* node = window->GetObject().Find(path);
        return node && node->ActiveSelf();
    }
    std::string Label(const std::string& path) const {
        auto* label = window->GetObject().Find(path)->GetComponent<engine::RichTextLabel>();
        return label ? label->GetText() : std::string("<none>");
    }
    // Gathers the texts currently under the toast window. Without such a window the list is empty,
    // so a search in it simply fails.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        auto* toasts = framework->UIManager()->FindWindow<vexa::CommonMessageUI>(std::string());
        if (!toasts) return out;
        for (const engine::Text* text : toasts->GetObject().GetComponentsInChildren<engine::Text>())
            out.push_back(text->GetText());
        return out;
    }
    // For taps whose result is checked once everything has come to rest. Tests that look at a
    // state in between, or wait for a certain window, use TapIn directly.
    void TapAndSettle(const std::string& path) {
        TapIn(*window, path);
        Idle();
        RunFrames(30);
    }

    std::uint64_t player = 0;
    SettingWindow* window = nullptr;
    // Declared before its installation, so that it is still alive when the installation is
    // destroyed.
    testing::ScriptedStore store;
    vexa::ServiceRegistry::Installation store_installation;
};

TEST_F(SettingWindowTest, MusicAndSoundSwitchAndTheirButtonsShowIt) {
    Open();
    vexa::AudioManager& audio = *framework->AudioManager();
    ASSERT_TRUE(audio.IsMusicOpen());
    // Each switch is read in two places, from the running audio and from the save, because
    // changing one without the other would be lost or wrong at the next start.
    struct Case {
        const char* button;
        std::function<bool()> is_open;
        std::function<bool()> saved;
    };
    const Case cases[] = {
        {"Set/ButtonObject/ButtonMusic", [&] { return audio.IsMusicOpen(); },
         [&] { return Common().MusicOpen(); }},
        {"Set/ButtonObject/ButtonSound", [&] { return audio.IsSoundOpen(); },
         [&] { return Common().SoundOpen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Music and sound start switched on, so the first tap must turn them off and the second on
        // again.
        for (const bool expected : {false, true}) {
            TapIn(*window, c.button);
            EXPECT_EQ(c.is_open(), expected);
            EXPECT_EQ(c.saved(), expected) << "the switch is kept in the save";
            // The two sprites exclude each other: sp1 stands for on and sp2 for off, so exactly
            // one may be visible after each tap.
            EXPECT_EQ(Shown(std::string(c.button) + "/sp1"), expected);
            EXPECT_EQ(Shown(std::string(c.button) + "/sp2"), !expected);
        }
    }
    // A window opened later shows the switches as they stand.
    audio.SetMusicOpen(false);
    CloseAndWait();
    Open();
    EXPECT_FALSE(Shown("Set/ButtonObject/ButtonMusic/sp1"));
    EXPECT_TRUE(Shown("Set/ButtonObject/ButtonMusic/sp2"));
}

TEST_F(SettingWindowTest, ChoosingALanguageSwitchesTheTextsAndTheLabelAtOnce) {
    Open();
    EXPECT_EQ(Label("Set/ChooseLanaguage/Text"), "English");
    TapIn(*window, "Set/ChooseLanaguage");
    auto* languages = framework->UIManager()->FindWindow<vexa::LanguageWindow>(std::string());
    ASSERT_TRUE(Opened(languages));
    EXPECT_TRUE(IsOpen(window)) << "the settings stay under the language window";
    vexa::LanguageWindow::LanguageNodeUI* french = nullptr;
    for (auto* node : languages->Nodes())
        if (node->Language() == "French") french = node;
    ASSERT_NE(french, nullptr);
    // The rows share one name: the row is tapped where it is.
    clock.Advance(kTapGapMs);
    input->Tap(french->GetObject().GetComponent<engine::RectTransform>()->WorldRect().Center());
    RunFrames(1);
    EXPECT_EQ(framework->LocalizeManager()->LocalName(), "fr");
    // Still the same window: its label and title must change without closing and opening it.
    EXPECT_EQ(Label("Set/ChooseLanaguage/Text"), "Français");
    EXPECT_EQ(Label("Set/Title"), "Paramètres") << "the window's own texts follow";
    // The player line is not a localized text, so the switch to French must neither translate nor
    // empty it.
    EXPECT_EQ(Label("Set/Text/UserID"), "User: " + ZarnUtils::PlayerIDToString(player))
        << "a plain line stays as it is";
}

TEST_F(SettingWindowTest, TheVersionAndPlayerLinesAndTheOtherButtons) {
    Open();
    EXPECT_EQ(Label("Set/Text/Version"), framework->VersionManager()->GetDisplayVersion());
    EXPECT_EQ(Label("Set/Text/UserID"), "User: " + ZarnUtils::PlayerIDToString(player));
    EXPECT_EQ(ZarnUtils::PlayerIDToString(0), "b2c3d4");
    TapIn(*window, "Set/RestorePurchaseaseButton");
    // The scripted store just counts, so this shows that one tap asks for one restore.
    EXPECT_EQ(store.Restores, 1);
    TapAndSettle("Set/ContactUSButton");
    EXPECT_TRUE(IsOpen(Window<ContactUsWindow>()));
    EXPECT_TRUE(IsOpen(window)) << "the settings stay under the support chat";
    // The chat lies over the settings, so it is closed before the close button beneath is tapped.
    Window<ContactUsWindow>()->Close();
    RunFrames(30);
    TapIn(*window, "Set/bt/close");
    EXPECT_TRUE(RunUntil([&] { return Window<SettingWindow>() == nullptr; }, 200));
}

// The first three flags are the situation, the last four what the window must show in it.
struct BindingCase {
    const char* name;
    bool supported;  // Sign in with Apple is offered
    bool social;
    bool apple;
    bool apple_shown;
    bool social_shown;
    // One value for both buttons, as they are expected to show the same state. A stored Apple id
    // does not count as connected where signing in with Apple is not offered.
    bool connected;
    bool delete_shown;  // in a build that carries the deletion
};

class SettingBindings : public SettingWindowTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(SettingBindings, TheButtonsFollowTheBindingsAndTheSupport) {
    const BindingCase& c = GetParam();
    apple.GetSettings().supported = c.supported;
    // Called here so that the ids can be put in the save before the window opens and reads them.
    // Open then skips its own setup, and no sign-in replaces them.
    StartAgreement();
    Common().SetFacebookID(c.social ? std::optional<std::string>("fb-100001") : std::nullopt);
    Common().SetAppleAccountID(c.apple ? std::optional<std::string>("apple-000001") : std::nullopt);
    Open();
    EXPECT_EQ(Shown("Set/Buttons/AppleButton"), c.apple_shown);
    EXPECT_EQ(Shown("Set/Buttons/FBButton"), c.social_shown);
    for (const char* button : {"Set/Buttons/AppleButton", "Set/Buttons/FBButton"}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(Shown(std::string(button) + "/Text_Login"), !c.connected);
        EXPECT_EQ(Shown(std::string(button) + "/Text_Connected"), c.connected);
    }
    // In a build without the deletion the button must be hidden in every case, whatever the table
    // says.
    EXPECT_EQ(Shown("Set/DeleteButton"), c.delete_shown && SettingWindow::CanDeleteAccount);
}

// Binding to Apple hides the network button, while binding to the network leaves both visible and
// marked as connected. The delete button follows the Apple support alone: it is expected in the
// three rows where that is offered, bound or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingBindings,
    ::testing::Values(
        BindingCase{"android_unbound", false, false, false, false, true, false, false},
        BindingCase{"android_with_a_stored_apple_id", false, false, true, false, true, false, false},
        BindingCase{"android_bound_to_the_network", false, true, false, false, true, true, false},
        BindingCase{"apple_offered_unbound", true, false, false, true, true, false, true},
        BindingCase{"apple_offered_bound_to_apple", true, false, true, true, false, true, true},
        BindingCase{"apple_offered_bound_to_the_network", true, true, false, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingWindowTest, TheNetworkButtonHandsOverToTheBindingWindowWhichBinds) {
    facebook.GetSettings().login_token = "facebook-test-token-1";
    Open();
    TapIn(*window, "Set/Buttons/FBButton");
    EXPECT_TRUE(HasStep("GameEvent", "GAME_EVENT_BINDFACEBOOK_POPUP setting"));
    auto* binding = Window<BindFBWindow>();
    ASSERT_TRUE(Opened(binding));
    // The settings make way for the binding window, so the window member is stale from here until
    // Open is called again below.
    EXPECT_TRUE(RunUntil([&] { return Window<SettingWindow>() == nullptr; }, 200)) << "the settings close";
    TapIn(*binding, "Root/FirstButton");
    ASSERT_TRUE(Settle([&] { return Window<BindFBWindow>() == nullptr; }));
    Idle();
    EXPECT_TRUE(account->IsBindFacebook());
    EXPECT_EQ(server->Store().BoundPlayer(tools::ServerStore::Provider::Facebook, "fb-100001"), player);

    // Bound: the button shows it and does nothing.
    Open();
    EXPECT_TRUE(Shown("Set/Buttons/FBButton/Text_Connected"));
    TapIn(*window, "Set/Buttons/FBButton");
    RunFrames(30);
    EXPECT_EQ(Window<BindFBWindow>(), nullptr);
    EXPECT_TRUE(IsOpen(window));
}

TEST_F(SettingWindowTest, TheAppleButtonBindsOrShowsTheAppleNotice) {
    // Set before the window opens, as the Apple button is hidden where signing in is not
    // supported.
    apple.GetSettings().supported = true;
    Open();
    // Refused first: the plug-in cancels.
    TapAndSettle("Set/Buttons/AppleButton");
    ASSERT_TRUE(NoticeOpen());
    EXPECT_EQ(Notice()->GetData().Content, "&key.UI_bind_Apple_fail_authen_error_text");
    EXPECT_FALSE(Notice()->GetData().ShowClose);
    EXPECT_FALSE(Notice()->GetData().ShowCancel);
    EXPECT_TRUE(IsOpen(window));
    // A refused sign-in must give its hold back, or the busy window would stay over the settings
    // and block another try.
    EXPECT_EQ(WaitingHolds(), 0);
    Notice()->Close();
    RunFrames(30);

    // From now on the sign-in succeeds. The refused attempt left the window open, so the same
    // button can be tapped again.
    ScriptAppleSignIn("apple-test-token-1");
    TapIn(*window, "Set/Buttons/AppleButton");
    ASSERT_TRUE(Settle([&] { return Window<SettingWindow>() == nullptr; })) << "bound: the settings close";
    Idle();
    EXPECT_TRUE(account->IsBindApple());
    // Binding must add the Apple account to the current player, not switch the device to another
    // one.
    EXPECT_EQ(Common().PlayerID(), player);
    EXPECT_EQ(WaitingHolds(), 0);
}

class AccountDeletionTest : public SettingWindowTest {
protected:
    // The base setup has to run first, since it builds what the fixture uses. A skip in SetUp
    // keeps the test body from running. Apple support is switched on because the delete button is
    // not shown without it.
    void SetUp() override {
        SettingWindowTest::SetUp();
        if (!SettingWindow::CanDeleteAccount) GTEST_SKIP() << "the deletion is in debug builds only";
        apple.GetSettings().supported = true;
    }
    // Returns the question itself, which stays valid until it is closed. After an answer it has to
    // be asked for again with a new call.
    vexa::CommonWindow& AskToDelete() {
        TapIn(*window, "Set/DeleteButton");
        RunFrames(30);
        EXPECT_TRUE(NoticeOpen());
        return *Notice();
    }
};

TEST_F(AccountDeletionTest, ConfirmedItSignsInAgainDeletesClearsTheSaveAndGoesToTheLogin) {
    Open();
    // Drops earlier events, so that a deletion event found at the end was sent by this test's own
    // confirmation.
    analytics.ClearEvents();
    vexa::CommonWindow& ask = AskToDelete();
    EXPECT_EQ(ask.GetData().Content, "&key.UI_delete_account_tip");
    EXPECT_TRUE(ask.GetData().ShowClose && ask.GetData().ShowConfirm && ask.GetData().ShowCancel);
    TapIn(ask, "Content/Bottom/CancelButton");
    RunFrames(30);
    EXPECT_TRUE(server->Store().HasPlayer(player)) << "cancelled: nothing is sent";

    // Cleared after the cancelled question, so that the first entry is the first request sent by
    // the confirmation.
    server->ClearJournal();
    TapIn(AskToDelete(), "Content/Bottom/ConfirmButton");
    ASSERT_TRUE(Settle([&] { return !routes.empty(); }));
    Idle();
    std::vector<std::string> paths;
    for (const auto& entry : server->Journal()) paths.push_back(entry.path);
    // Checked before front is used, and at least two because both the sign-in and the deletion
    // must be there.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths.front(), "/login") << "a fresh sign-in first";
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/api/debug/account"), paths.end());
    EXPECT_FALSE(server->Store().HasPlayer(player));
    EXPECT_EQ(routes, std::vector<std::string>{"login behind loading"});
    // A player id of 0 is what an emptied save gives.
    EXPECT_EQ(Common().PlayerID(), 0u) << "the save is cleared";
    EXPECT_FALSE(account->IsLogin());
    EXPECT_EQ(WaitingHolds(), 0);
    bool tracked = false;
    for (const auto& event : analytics.Events())
        if (event.name == "DeleteAccount") {
            tracked = true;
            // The save is emptied during the deletion, so an event sent after that would carry 0
            // here instead of the player.
            const auto* id = event.properties.Get<std::uint64_t>("player_id");
            ASSERT_NE(id, nullptr);
            EXPECT_EQ(*id, player) << "tracked while the save still held the player";
        }
    EXPECT_TRUE(tracked);
}

TEST_F(AccountDeletionTest, ARefusedDeletionChangesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::string path;
        Fault fault;
        std::string toast;
        // False where the new sign-in already fails: the deletion comes after it and must then not
        // be sent.
        bool deletion_sent;
    };
    // The toast names the code where it has a name and shows the bare number otherwise, as with
    // 999. The server's message follows unchanged, tags included. A failed sign-in gets a code and
    // text of its own, not the server's "down".
    const Case cases[] = {
        {"the server's 16", "/api/debug/account", Fault::WithError(400, TOKEN_EXPIRE_ERROR, "token expired"),
         "delete account failed: code=TOKEN_EXPIRE_ERROR, msg=token expired", true},
        {"a code without a name", "/api/debug/account", Fault::WithError(400, 999, "<b>new</b>"),
         "delete account failed: code=999, msg=<b>new</b>", true},
        {"the sign-in again fails", "/login", Fault::WithError(500, SERVER_INTERNAL_ERROR, "down"),
         "delete account failed: code=AUTH_FAIL_ERROR, msg=the sign-in again did not succeed", false},
    };
    Open();
    // The refresh that the expired token starts answers slowly, as on a loaded machine: the toast
    // must still be up once everything has settled.
    server->InjectFault("/refresh", Fault::Delayed(300));
    int refreshes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case can leave the account signed out. Signing in again has to come before the fault
        // is set, or it would use up the fault meant for the deletion.
        if (!account->IsLogin()) SignIn();
        // Cleared for each case, so the deletion requests are counted per case and the refreshes
        // have to be added up by hand.
        server->ClearJournal();
        server->InjectFault(c.path, c.fault);
        TapIn(AskToDelete(), "Content/Bottom/ConfirmButton");
        // The window stays open after a refusal, so its own flag is what tells that the deletion
        // is over.
        ASSERT_TRUE(Settle([&] { return !window->IsDeletingAccount(); }));
        Idle();
        const auto toasts = Toasts();
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), c.toast), toasts.end())
            << ::testing::PrintToString(toasts);
        EXPECT_EQ(Requests("/api/debug/account"), c.deletion_sent ? 1 : 0);
        EXPECT_TRUE(server->Store().HasPlayer(player));
        // The save must be untouched after a refusal: it may be emptied once the server has really
        // deleted the player, and not before.
        EXPECT_EQ(Common().PlayerID(), player) << "nothing on the device changes";
        EXPECT_TRUE(routes.empty());
        EXPECT_TRUE(IsOpen(window));
        EXPECT_EQ(WaitingHolds(), 0);
        refreshes += Requests("/refresh");
        // The next case expects a question of its own, so this one has to be gone first.
        EXPECT_TRUE(RunUntil([&] { return !Notice(); }, 200)) << "the question has closed";
    }
    // Summed over the cases and checked as a lower bound, because what matters is that an expired
    // token leads to a refresh, not how many there are.
    EXPECT_GE(refreshes, 1) << "the expired token was refreshed";
}

}  // namespace
}  // namespace game
