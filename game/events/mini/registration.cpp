/*
 * Connects the mini events to the live-ops engine and the animation system: one function adds a
 * maker for each activity type under its name, the other binds an animation event to a window
 * method.
 */
#include "game/events/mini/registration.h"

#include "engine/animator.h"
#include "game/events/mini/gift_car_activity.h"
#include "game/events/mini/junior_fund_activity.h"
#include "game/events/mini/magic_gift_activity.h"
#include "game/events/mini/magic_hat_activity.h"
#include "game/events/mini/mini_event_panels.h"
#include "game/events/mini/point_box_activity.h"
#include "game/events/mini/puppy_house_activity.h"
#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

void AddMiniEventKinds(ActivityKindMakers& makers) {
    makers.Add<JuniorFundActivity>(activity_names::kJuniorFund);
    makers.Add<FoodRushActivity>(activity_names::kFoodRush);
    makers.Add<SweetCakeActivity>(activity_names::kSweetCake);
    makers.Add<GiftCarActivity>(activity_names::kGiftCar);
    // The name has to match the _activity_name that PuppyHouseActivity sets in its constructor.
    makers.Add<PuppyHouseActivity>(activity_names::kPuppyHouse);
    makers.Add<MagicHatActivity>(activity_names::kMagicHat);
    makers.Add<MagicGiftActivity>(activity_names::kMagicGift);
}

void RegisterMiniEventComponents() {
    // Registered on the base help window, from which PuppyHouseHelpWindow derives; the string must
    // equal the event name used in the animation clips.
    engine::AnimationEvents::Register<MiniEventHelpWindow>("OnAnimationFinished",
                                                           &MiniEventHelpWindow::OnAnimationFinished);
}

}  // namespace game
