/*
 * Binds the type names written in templates to component classes, and an animation event name to
 * the method it calls.
 */
#include "game/rewards/reward_components.h"

#include "engine/animator.h"
#include "engine/object_template.h"
#include "game/rewards/earn_currency_ui.h"
#include "game/rewards/fly_effect_ui.h"
#include "game/rewards/key_collect_ui.h"

namespace game {

// Each type's template properties are its field list's keys.
void RegisterRewardComponents() {
    using engine::ComponentFactory;
    ComponentFactory::Register<EarnCurrencyUI>("EarnCurrencyUI");
    ComponentFactory::Register<FlyEffectUI>("FlyEffectUI");
    ComponentFactory::Register<FlyTargetUI>("FlyTargetUI");
    ComponentFactory::Register<CommonEffectUI>("CommonEffectUI");
    ComponentFactory::Register<KeyCollectUI>("KeyCollectUI");
    // Clips refer to the event by this string; without the entry the key's clip could not reach
    // its collected callback.
    engine::AnimationEvents::Register<KeyCollectUI>("OnKeyCollected", &KeyCollectUI::OnKeyCollected);
}

}  // namespace game
