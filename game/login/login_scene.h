#pragma once
#include "engine/ref.h"
#include "framework/scenes/base_scene.h"

namespace game {

class LoginUI;

// The scene where a player signs in before playing (or, on the consent path, accepts the privacy
// terms): it clears the shared records of the scene before and opens the login window.
class LoginScene : public vexa::BaseScene {
public:
    LoginUI* Window() const { return _login_ui.Get(); }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    engine::Ref<LoginUI> _login_ui;
};

}  // namespace game
