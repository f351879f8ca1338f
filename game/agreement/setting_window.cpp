/*
 * Builds the settings panel from its prefab nodes and carries out what its buttons start.
 * on_create finds the nodes and then fills the labels and button states; switching audio or
 * choosing a language refreshes only its own part. Account work answers later, so its callbacks
 * hold the window by engine::Ref and test it before use. A confirmed deletion travels as copies of
 * an AccountDeletion: sign in again, compare the player, wait for exchanges in flight, send the
 * request, clear the save, enter the login scene. A failure before the server's consent goes
 * through fail, which lets the window offer the deletion again.
 */
#include "game/agreement/setting_window.h"

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/task.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/assets/version_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/service_registry.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/common_window.h"
#include "framework/ui/language_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/account/sign_in_notice.h"
#include "game/agreement/bind_fb_window.h"
#include "game/agreement/contact_us_window.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_utils.h"
#include "platform/format.h"

namespace game {

namespace {

// Accepts null, so the result of Find can be passed straight in and a node the prefab lacks is
// skipped.
void show(engine::Object* node, bool visible) {
    if (node) node->SetActive(visible);
}

// The schema's name of a code (TOKEN_EXPIRE_ERROR), the number for a code this build does not know.
std::string code_text(int code) {
    const std::string& name = ErrorCode_Name(static_cast<ErrorCode>(code));
    return name.empty() ? std::to_string(code) : name;
}

// The two labels inside a binding button.
void show_connected(engine::Button* button, bool connected) {
    if (!button) return;
    show(button->GetObject().Find("Text_Login"), !connected);
    show(button->GetObject().Find("Text_Connected"), connected);
}

// The account deletion once confirmed. It does not depend on the settings window, which the player
// may close meanwhile; the registry and the window manager outlive it.
struct AccountDeletion {
    vexa::ServiceRegistry* services = nullptr;
    engine::Ref<vexa::UIManager> ui;
    std::function<void()> on_failed;  // lets the window offer the deletion again

    void release_waiting() const {
        if (vexa::UIManager* windows = ui.Get()) windows->CloseWaitingWindow();
    }
    // Ends the attempt at whichever step it stopped. on_failed runs before the message, so the
    // deletion can be tried again by the time the player reads it. With no account the text is
    // "delete account failed: code=UNKNOWN_ERROR, msg=no account to delete".
    void fail(const std::string& code, const std::string& text) const {
        release_waiting();
        if (on_failed) on_failed();
        if (vexa::UIManager* windows = ui.Get())
            windows->AddCommonMessage(
                platform::Format("delete account failed: code={0}, msg={1}", code, text));
    }
    // Signs in again first, so that the deletion goes with a fresh sign-in of this very player.
    void start() const {
        AccountManager* account = services->Find<AccountManager>();
        vexa::CommonStorage* common = account ? account->Storage() : nullptr;
        if (!account || !common) {
            fail(code_text(UNKNOWN_ERROR), "no account to delete");
            return;
        }
        // Noted before the sign-in, because afterwards the storage tells only who is signed in by
        // then.
        const std::uint64_t player = common->PlayerID();
        // The callback takes a copy, since the AccountDeletion that started this is a local of
        // confirm_delete_account and may be gone when the answer comes.
        const AccountDeletion self = *this;
        account->QuickLogin([self, player](AccountOperationResult result) {
            // Looked up anew rather than captured, so the check reads the manager and storage as
            // they are after the sign-in.
            AccountManager* signed_in = self.services->Find<AccountManager>();
            const vexa::CommonStorage* now = signed_in ? signed_in->Storage() : nullptr;
            if (result != AccountOperationResult::Success || !now) {
                self.fail(code_text(AUTH_FAIL_ERROR), "the sign-in again did not succeed");
                return;
            }
            // Deleting must hit the player who confirmed it. Id 42 before and 42 after goes on, 42
            // and then 57 stops, and 0 stops even when both are 0, since two unknown players would
            // otherwise count as equal.
            if (player == 0 || now->PlayerID() != player) {
                self.fail(code_text(AUTH_FAIL_ERROR), "the sign-in again changed the player");
                return;
            }
            self.send_when_settled();
        });
    }
    // Reaches the API client through the window manager's container; null as soon as one link of
    // that chain is absent. Both callers turn null into a failure.
    APIManager* api() const {
        vexa::UIManager* windows = ui.Get();
        vexa::SubsystemContainer* container = windows ? windows->GetSubsystemContainer() : nullptr;
        return container ? container->Subsystem<APIManager>() : nullptr;
    }
    // The sign-in starts the account's follow-ups (the profile, the configuration). They are let end
    // first: one that came back after the deletion would write the deleted player into the emptied
    // save or sign in anew for it. Each exchange ends within its time-out.
    void send_when_settled() const {
        APIManager* client = api();
        if (!client) {
            fail(code_text(UNKNOWN_ERROR), "no API client");
            return;
        }
        // The lambda captures nothing and takes its data as parameters: a coroutine copies its
        // parameters into its own frame, whereas captures would stay in the temporary lambda,
        // which is destroyed at the end of this statement while the task still waits.
        engine::Engine::Current().StartTask(
            *client, [](AccountDeletion self, engine::Ref<APIManager> owner) -> engine::Task {
                // A named waiter: a temporary one with a capture is destroyed twice by this compiler.
                engine::WaitUntil settled{
                    [owner] { return !owner.Get() || owner->ExchangesInFlight() == 0; }};
                // A client that is gone also counts as settled, so the wait cannot hang on it;
                // send then looks the client up again and fails if there is none.
                co_await settled;
                self.send();
            }(*this, engine::Ref<APIManager>(client)));
    }
    void send() const {
        APIManager* client = api();
        if (!client) {
            fail(code_text(UNKNOWN_ERROR), "no API client");
            return;
        }
        // Both answers hold their own copy, as the object that sends may end before the server
        // replies.
        const AccountDeletion self = *this;
        client->Send<CDeleteAccount, SDeleteAccount>(
            CDeleteAccount(), [self](const SDeleteAccount&) { self.on_deleted(); },
            [self](ErrorCode code, const std::string& text) { self.fail(code_text(code), text); });
    }
    // Reached only by the server's success answer, so a refused or lost request leaves the save as
    // it was. The save is cleared before the login scene is entered. on_failed is not called here,
    // so a settings window still open keeps _deleting set and refuses another deletion.
    void on_deleted() const {
        // Tracked while the save still holds the player's ids.
        vexa::AnalyticsEvents::TrackDeleteAccountEvent();
        vexa::UIManager* windows = ui.Get();
        vexa::StorageManager* storage =
            windows && windows->Framework() ? windows->Framework()->StorageManager() : nullptr;
        if (storage)
            storage->ClearStorage();
        else
            vexa::Logger::Error("SettingWindow: the account is deleted, but there is no save to clear");
        release_waiting();
        services->Get<SceneRouter>().EnterLoginBehindLoading();
    }
};

}  // namespace

// Built on the first call and shared by reference from then on. English has to stay first, because
// LanguageDisplayName falls back to the front entry.
const std::vector<std::pair<std::string, std::string>>& SettingWindow::supportedLanguages() {
    static const std::vector<std::pair<std::string, std::string>> languages = {
        {"English", "English"},
        {"French", "Français"},
        {"Japanese", "日本語"},
        {"German", "Deutsch"},
        {"Chinese Traditional", "繁體中文"},
        {"Korean", "한국어"},
        {"Portuguese", "Português"},
        {"Spanish", "Español"},
        {"Italian", "Italiano"},
        {"Dutch", "Nederlands"},
        {"Indonesian", "Bahasa Indonesia"},
        {"Russian", "Русский"},
        {"Vietnamese", "Tiếng Việt"},
        {"Turkish", "Türkçe"},
        {"Thai", "ภาษาไทย"},
        {"Chinese Simplified", "简体中文"},
    };
    return languages;
}

// Compares the engine's name exactly, case included: "German" gives "Deutsch", while "german" is
// not found and gives "English".
std::string SettingWindow::LanguageDisplayName(std::string_view language) {
    for (const auto& [name, display] : supportedLanguages())
        if (name == language) return display;
    return supportedLanguages().front().second;
}

// Asked of the registry on each use instead of being kept; callers must be ready for null.
AccountManager* SettingWindow::account() const { return Services().Find<AccountManager>(); }

// The button and label refs are filled first, because the refreshes further down work on them and
// quietly skip a null one.
void SettingWindow::on_create() {
    if (engine::Object* node = GetObject().Find("Set")) Property().CommonAnimationTransform = node;
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Set");
    register_button("Set/bt/close", [this] { Close(); });
    _music_button = register_button("Set/ButtonObject/ButtonMusic", [this] { on_music_clicked(); });
    _sound_button = register_button("Set/ButtonObject/ButtonSound", [this] { on_sound_clicked(); });
    _apple_button = register_button("Set/Buttons/AppleButton", [this] { on_apple_clicked(); });
    _facebook_button = register_button("Set/Buttons/FBButton", [this] { on_facebook_clicked(); });
    _delete_account_button = register_button("Set/DeleteButton", [this] { on_delete_account_clicked(); });
    _restore_purchase_button =
        register_button("Set/RestorePurchaseaseButton", [this] { on_restore_purchase(); });
    _language_button = register_button("Set/ChooseLanaguage", [this] { on_choose_lanaguage(); });
    _choose_language_text = find_component<engine::RichTextLabel>("Set/ChooseLanaguage/Text");
    _contact_us_button = register_button("Set/ContactUSButton", [this] { on_click_contact_us(); });
    _version_text = find_component<vexa::LocalizeTextLabel>("Set/Text/Version");
    _user_id_text = find_component<vexa::LocalizeTextLabel>("Set/Text/UserID");

    vexa::Framework* framework = GetUIManager() ? GetUIManager()->Framework() : nullptr;
    // With no framework or audio manager both buttons are drawn as switched off.
    vexa::AudioManager* audio = framework ? framework->AudioManager() : nullptr;
    refresh_audio_button(_music_button.Get(), audio && audio->IsMusicOpen());
    refresh_audio_button(_sound_button.Get(), audio && audio->IsSoundOpen());
    if (vexa::LocalizeTextLabel* version = _version_text.Get()) {
        vexa::VersionManager* versions = framework ? framework->VersionManager() : nullptr;
        // The label is to show plain text instead of a localized term, so its term is dropped
        // before the text is set.
        version->ClearTerm();
        version->SetText(versions ? versions->GetDisplayVersion() : std::string());
    }
    if (vexa::LocalizeTextLabel* user = _user_id_text.Get()) {
        const AccountManager* manager = account();
        const vexa::CommonStorage* common = manager ? manager->Storage() : nullptr;
        user->ClearTerm();
        // Shows the text for id 0 when there is no account manager or storage yet.
        user->SetText("User: " + ZarnUtils::PlayerIDToString(common ? common->PlayerID() : 0));
    }
    refresh_language();
    refresh_binding();
}

// Exactly one of the two pictures is active: sp1 for on, sp2 for off.
void SettingWindow::refresh_audio_button(engine::Button* button, bool is_open) {
    if (!button) return;
    show(button->GetObject().Find("sp1"), is_open);
    show(button->GetObject().Find("sp2"), !is_open);
}

// Called on creation and again after a choice in the language window. Without a localize manager
// the label reads "English".
void SettingWindow::refresh_language() {
    vexa::LocalizeManager* localize = _localize_manager();
    if (engine::RichTextLabel* label = _choose_language_text.Get())
        label->SetText(LanguageDisplayName(localize ? localize->GetCurrentLanguage() : "English"));
}

// One binding of either kind marks both buttons as connected. With Apple sign-in supported and
// only Apple bound, the Apple button stays and the Facebook one is hidden; where Apple is not
// supported, the Apple button is hidden and the Facebook one stays whatever is bound. The deletion
// button needs Apple support as well as the debug build.
void SettingWindow::refresh_binding() {
    const AccountManager* manager = account();
    const bool supported = manager && manager->IsSupportAppleLogin();
    const bool bound_social = manager && manager->IsBindFacebook();
    const bool bound_apple = manager && manager->IsBindApple();
    const bool bound = bound_social || bound_apple;
    show_connected(_apple_button.Get(), bound);
    show_connected(_facebook_button.Get(), bound);
    if (engine::Button* apple = _apple_button.Get()) show(&apple->GetObject(), supported);
    if (engine::Button* facebook = _facebook_button.Get())
        show(&facebook->GetObject(), !(supported && bound_apple));
    // The deletion goes by a debug route of the server, which only debug builds carry.
    if (engine::Button* remove = _delete_account_button.Get())
        show(&remove->GetObject(), supported && CanDeleteAccount);
}

void SettingWindow::on_music_clicked() { switch_audio(/*music=*/true); }

void SettingWindow::on_sound_clicked() { switch_audio(/*music=*/false); }

void SettingWindow::switch_audio(bool music) {
    vexa::Framework* framework = GetUIManager() ? GetUIManager()->Framework() : nullptr;
    vexa::AudioManager* audio = framework ? framework->AudioManager() : nullptr;
    if (!audio) return;
    if (music) {
        // The button is redrawn from the manager's state after the switch, not from the value
        // asked for, so it shows what really took effect.
        audio->SetMusicOpen(!audio->IsMusicOpen());
        refresh_audio_button(_music_button.Get(), audio->IsMusicOpen());
    } else {
        audio->SetSoundOpen(!audio->IsSoundOpen());
        refresh_audio_button(_sound_button.Get(), audio->IsSoundOpen());
    }
}

void SettingWindow::on_apple_clicked() {
    AccountManager* manager = account();
    // _binding_apple turns away a second tap while the first binding is still unanswered.
    if (!manager || manager->IsBindApple() || _binding_apple) return;
    vexa::UIManager* ui = GetUIManager();
    if (ui) ui->OpenWaitingWindow(0.f);
    // Set before BindApple is called, so that an answer arriving within the call still finds the
    // flag to clear.
    _binding_apple = true;
    engine::Ref<SettingWindow> self(this);
    // The window manager has a ref of its own, because the waiting window must be closed even if
    // the settings window is gone when the answer comes.
    engine::Ref<vexa::UIManager> windows(ui);
    manager->BindApple([self, windows](AccountOperationResult result) {
        if (SettingWindow* window = self.Get()) window->_binding_apple = false;
        vexa::UIManager* manager_ui = windows.Get();
        if (manager_ui) manager_ui->CloseWaitingWindow();
        // Success closes the panel, so its binding buttons need no refresh. A failure keeps it
        // open and shows a notice.
        if (result == AccountOperationResult::Success) {
            if (SettingWindow* window = self.Get()) window->Close();
            return;
        }
        if (!manager_ui) return;
        ShowSignInFailure(*manager_ui, "&key.UI_bind_Apple_fail_authen_error_text");
    });
}

// The binding itself is left to BindFBWindow; this panel only logs the step with its source,
// "setting", opens that window and closes.
void SettingWindow::on_facebook_clicked() {
    const AccountManager* manager = account();
    if (!manager || manager->IsBindFacebook()) return;
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_BINDFACEBOOK_POPUP, /*is_auto=*/false,
                                        "setting");
    if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<BindFBWindow>(vexa::UILayer::Common);
    Close();
}

void SettingWindow::on_choose_lanaguage() {
    vexa::UIManager* ui = GetUIManager();
    auto* languages = ui ? ui->OpenWindow<vexa::LanguageWindow>(vexa::UILayer::Common) : nullptr;
    if (!languages) return;
    // The language window may outlast this one, so its callback holds a ref and does nothing once
    // the panel is gone.
    engine::Ref<SettingWindow> self(this);
    languages->SetLanguageSelect([self] {
        if (SettingWindow* window = self.Get()) window->refresh_language();
    });
}

void SettingWindow::on_restore_purchase() { Services().Get<StoreService>().RestorePurchase(); }

void SettingWindow::on_click_contact_us() {
    if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<ContactUsWindow>(vexa::UILayer::Common);
}

// Only asks. Nothing is deleted or marked until the notice is confirmed, so dismissing it leaves
// the panel as it was.
void SettingWindow::on_delete_account_clicked() {
    vexa::UIManager* ui = GetUIManager();
    if (!ui || _deleting) return;
    vexa::CommonWindow::Data notice;
    notice.Content = "&key.UI_delete_account_tip";
    engine::Ref<SettingWindow> self(this);
    notice.OnConfirm = [self] {
        if (SettingWindow* window = self.Get()) window->confirm_delete_account();
    };
    ui->OpenCommonWindow(std::move(notice));
}

void SettingWindow::confirm_delete_account() {
    // Tested again here, because _deleting is set only on confirmation and a second notice may
    // have been opened before the first was confirmed.
    if (_deleting) return;
    // Must precede start, which can fail at once: on_failed would then clear the flag first, and
    // setting it afterwards would block every later try from this window.
    _deleting = true;
    AccountDeletion deletion;
    deletion.services = &Services();
    deletion.ui = GetUIManager();
    engine::Ref<SettingWindow> self(this);
    deletion.on_failed = [self] {
        if (SettingWindow* window = self.Get()) window->_deleting = false;
    };
    deletion.start();
}

}  // namespace game
