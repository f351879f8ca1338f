/*
 * Ties the event name "OnAnimationFinished" to the handler on the help pages' base class in the
 * engine's animation event registry.
 */
#include "game/events/battle_pass/battle_pass_components.h"

#include "engine/animator.h"
#include "game/events/battle_pass/battle_pass_panels.h"

namespace game {

void RegisterBattlePassComponents() {
    engine::AnimationEvents::Register<BattlePassHelpBase>("OnAnimationFinished",
                                                          &BattlePassHelpBase::OnAnimationFinished);
}

}  // namespace game
