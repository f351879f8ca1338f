/*
 * Turns its arguments into a common window's data and opens it; text and callback arrive by value
 * and are moved on, not copied again.
 */
#include "game/lobby/lobby_notice.h"

#include <utility>

#include "framework/ui/ui_manager.h"

namespace game {

void ShowLobbyNotice(vexa::UIManager* ui, std::string content, bool confirm_only, std::function<void()> on_confirm) {
    if (!ui) return;
    vexa::CommonWindow::Data data;
    data.Content = std::move(content);
    if (confirm_only) {
        data.ShowClose = false;
        data.ShowCancel = false;
    }
    data.OnConfirm = std::move(on_confirm);
    ui->OpenCommonWindow(std::move(data));
}

}  // namespace game
