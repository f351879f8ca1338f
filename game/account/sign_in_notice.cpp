/*
 * Opens a common window from a request that sets just the text key and two hidden buttons, keeping
 * Data's other defaults.
 */
#include "game/account/sign_in_notice.h"

#include <utility>

#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"

namespace game {

void ShowSignInFailure(vexa::UIManager& ui, std::string content_key) {
    vexa::CommonWindow::Data notice;
    notice.Content = std::move(content_key);
    notice.ShowClose = false;
    notice.ShowCancel = false;
    ui.OpenCommonWindow(std::move(notice));
}

}  // namespace game
