#pragma once
#include <functional>
#include <string>

namespace vexa {
class UIManager;
}

namespace game {

// The common notice as the lobby's windows show it: `confirm_only` leaves only the confirm button
// (no close, no cancel), otherwise the notice's own defaults stand. Nothing opens without a manager.
void ShowLobbyNotice(vexa::UIManager* ui, std::string content, bool confirm_only,
                     std::function<void()> on_confirm = {});

}  // namespace game
