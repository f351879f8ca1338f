#pragma once
#include <functional>
#include <string_view>

#include "framework/ui/window_ui.h"
#include "game/account/account_types.h"

namespace game {

// Offers to keep the progress by signing in with Sign in with Apple or the social network.
class SaveProgressWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Login/SaveProgress";

    // Keeps what a successful sign-in calls; may be empty.
    void Init(std::function<void()> login_success_callback) {
        _login_success_callback = std::move(login_success_callback);
    }

protected:
    void on_create() override;

private:
    void apple_login_clicked();
    void facebook_login_clicked();
    // Both sign-ins: the waiting window, the sign-in, then the callback or the failure notice.
    void sign_in(bool apple);

    std::function<void()> _login_success_callback;
    bool _signing_in = false;
};

}  // namespace game
