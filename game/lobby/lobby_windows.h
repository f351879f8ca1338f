#pragma once
#include "game/model/services/progression_windows.h"

namespace vexa {
class Framework;
}

namespace game {

// The lobby's key window and world unlock window as the model and the level list open them. The
// program installs it as FindKeyWindowService and WorldUnlockWindow.
class LobbyWindows : public FindKeyWindowService, public WorldUnlockWindow {
public:
    explicit LobbyWindows(vexa::Framework& framework) : _framework(&framework) {}

    bool Open(ZarnRound& round) override;
    bool Open(ZarnWorld& world, ZarnWorld& next, std::function<void()> on_close) override;

private:
    vexa::Framework* _framework;  // the program's, which outlives this
};

}  // namespace game
