#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Button;
class RichTextLabel;
}  // namespace engine
namespace vexa {
class LocalizeTextLabel;
}

namespace game {

class AccountManager;

// The settings panel: music and sound, the language, binding the account to Sign in with Apple or to
// the social network, restoring purchases, the support chat, deleting the account, and the version
// and player-id lines.
class SettingWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/SettingWindow";
    // Whether this build carries the account deletion (a debug route of the game server).
    static constexpr bool CanDeleteAccount = QB_DEBUG_TOOLS != 0;

    // Display name of each system language, by the engine's name for it.
    static const std::vector<std::pair<std::string, std::string>>& supportedLanguages();
    // The display name of a system language; English's for one not listed.
    static std::string LanguageDisplayName(std::string_view language);

    // True while the deletion, once confirmed, waits for the sign-in or the server.
    bool IsDeletingAccount() const { return _deleting; }

protected:
    void on_create() override;

private:
    void refresh_audio_button(engine::Button* button, bool is_open);
    void refresh_binding();
    void refresh_language();
    void on_music_clicked();
    void on_sound_clicked();
    void switch_audio(bool music);
    void on_apple_clicked();
    void on_facebook_clicked();
    void on_choose_lanaguage();
    void on_restore_purchase();
    void on_click_contact_us();
    void on_delete_account_clicked();
    void confirm_delete_account();
    AccountManager* account() const;

    engine::Ref<engine::Button> _music_button;
    engine::Ref<engine::Button> _sound_button;
    engine::Ref<engine::Button> _apple_button;
    engine::Ref<engine::Button> _facebook_button;
    engine::Ref<engine::Button> _delete_account_button;
    engine::Ref<engine::Button> _restore_purchase_button;
    engine::Ref<engine::Button> _language_button;
    engine::Ref<engine::RichTextLabel> _choose_language_text;
    engine::Ref<engine::Button> _contact_us_button;
    engine::Ref<vexa::LocalizeTextLabel> _version_text;
    engine::Ref<vexa::LocalizeTextLabel> _user_id_text;
    bool _binding_apple = false;
    bool _deleting = false;
};

}  // namespace game
