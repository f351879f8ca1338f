#include "game/login/login_scene.h"

#include "framework/services/share_data_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/login/login_ui.h"

namespace game {

engine::Task LoginScene::on_init(vexa::ParamList /*param_list*/) {
    vexa::Framework* framework = Framework();
    // Nothing of the scene before carries into the sign-in: every shared record starts fresh.
    if (vexa::ShareDataManager* shared = framework ? framework->ShareDataManager() : nullptr)
        shared->ClearAllData();
    vexa::UIManager* ui = framework ? framework->UIManager() : nullptr;
    if (ui)
        _login_ui = ui->OpenWindow<LoginUI>(vexa::UILayer::Common);
    else
        error("on_init: no window manager; the login window cannot open");
    log("entered the login scene");
    co_await engine::NextFrame{};  // one frame, so the window has opened before the start ends
}

engine::Task LoginScene::on_cleanup() { co_await engine::NextFrame{}; }

}  // namespace game
