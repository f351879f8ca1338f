#pragma once
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"
#include "game/account/account_types.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class AccountManager;

// The login scene's window: Play signs in the way the account is bound (or by the device), the
// social-network button signs in with that account; a save-progress and a debug button stay hidden.
// When it opens it asks for the privacy terms when they are not accepted yet.
class LoginUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Login/Login";

    engine::RectTransform* ButtonGroup() const { return _button_rt.Get(); }

protected:
    void on_create() override;
    void on_open() override;

private:
    void on_login_clicked();
    void on_facebook_clicked();
    void on_save_progress_clicked();
#if QB_DEBUG_TOOLS
    void on_debug_clicked();
#endif
    void refresh_login_button_state();
    void on_play_result(AccountOperationResult result);
    void on_facebook_result(AccountOperationResult result);
    void show_buttons(bool visible);

    engine::Ref<engine::RectTransform> _button_rt;
    engine::Ref<engine::Button> _login_button;
    engine::Ref<engine::Button> _facebook_button;
    engine::Ref<engine::Button> _save_progress_button;
    engine::Ref<engine::Button> _debug_button;
    engine::Ref<AccountManager> _account_manager;
    bool _signing_in = false;  // a sign-in started here waits for its result
};

}  // namespace game
