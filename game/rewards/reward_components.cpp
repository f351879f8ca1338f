#include "game/rewards/reward_components.h"

#include "engine/animator.h"
#include "engine/object_template.h"
#include "game/rewards/earn_currency_ui.h"
#include "game/rewards/fly_effect_ui.h"
#include "game/rewards/key_collect_ui.h"

namespace game {

void RegisterRewardComponents() {
    using engine::ComponentFactory;
    using engine::TemplateProperties;
    ComponentFactory::Register<EarnCurrencyUI>("EarnCurrencyUI", [](EarnCurrencyUI& e,
                                                                    const TemplateProperties& p) {
        EarnCurrencyUI::Tuning t = e.GetTuning();
        t.CountMultiple = p.GetFloat("count_multiple", t.CountMultiple);
        t.MaxCount = p.GetInt("max_count", t.MaxCount);
        t.SpeedFactor = p.GetFloat("speed_factor", t.SpeedFactor);
        t.FirstAnimationDelay = p.GetFloat("first_animation_delay", t.FirstAnimationDelay);
        t.FirstAnimationDuration = p.GetFloat("first_animation_duration", t.FirstAnimationDuration);
        t.SecondAnimationDelay = p.GetFloat("second_animation_delay", t.SecondAnimationDelay);
        t.SecondAnimationDuration = p.GetFloat("second_animation_duration", t.SecondAnimationDuration);
        t.PartialDestinationOffset = p.GetVector2("partial_destination_offset", t.PartialDestinationOffset);
        e.SetTuning(t);
    });
    ComponentFactory::Register<FlyEffectUI>("FlyEffectUI");
    ComponentFactory::Register<FlyTargetUI>("FlyTargetUI");
    ComponentFactory::Register<CommonEffectUI>("CommonEffectUI");
    ComponentFactory::Register<KeyCollectUI>("KeyCollectUI");
    engine::AnimationEvents::Register<KeyCollectUI>("OnKeyCollected", &KeyCollectUI::OnKeyCollected);
}

}  // namespace game
