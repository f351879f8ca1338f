#pragma once
#include <string>

namespace vexa {
class UIManager;
}

namespace game {

// Tells the player that a sign-in or a binding failed or was cancelled: the common notice with the
// localised text of `content_key` and the confirm button only; confirm and a tap outside just close it.
void ShowSignInFailure(vexa::UIManager& ui, std::string content_key);

}  // namespace game
