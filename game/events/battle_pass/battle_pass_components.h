#pragma once

namespace game {

// The animation events the battle pass templates call (the help pages' end of opening).
void RegisterBattlePassComponents();

}  // namespace game
