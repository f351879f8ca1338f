#pragma once
#include "game/model/services/progression_windows.h"

namespace vexa {
class Framework;
}

namespace game {

// The restaurants' level window as the model opens it: LevelChooseUI on the Common layer of the
// framework's window manager. The program installs it as LevelChooseWindow.
class LobbyLevelWindows : public LevelChooseWindow {
public:
    explicit LobbyLevelWindows(vexa::Framework& framework) : _framework(&framework) {}

    LevelChooseUI* Open(ZarnRestaurant& restaurant) override;
    void FocusLevel(LevelChooseUI& window, ZarnLevel& level) override;

private:
    vexa::Framework* _framework;  // the program's, which outlives this
};

}  // namespace game
