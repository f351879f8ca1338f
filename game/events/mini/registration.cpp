#include "game/events/mini/registration.h"

#include "game/events/mini/magic_hat_activity.h"
#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

void AddMiniEventKinds(ActivityKindMakers& makers) {
    makers.Add<MagicHatActivity>(activity_names::kMagicHat);
}

void RegisterMiniEventComponents() {}

}  // namespace game
