/*
 * Holds the four fixed descriptions that turn one shared battle pass window into the regular,
 * festival, Christmas or special one, and finds the pass that a description belongs to. Each
 * accessor builds its set on the first call and hands out that same object afterwards, so a set
 * can be recognised by its address as well as by its contents. FindPass takes the activity name
 * from a set and asks the activity manager for the live pass.
 */
#include "game/events/battle_pass/battle_pass_set.h"

#include "framework/core/service_registry.h"
#include "game/events/battle_pass/battle_pass_core.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

const BattlePassSet& RegularPassSet() {
    // The values are matched to the fields of BattlePassSet by position, and all but the last are
    // strings, so two swapped paths would still compile. The strings are held as views, so
    // whatever is put here must outlive the set.
    static const BattlePassSet set{activity_names::kBattlePass,
                                   "Activity/BattlePass/BattlePassItem",
                                   "Activity/BattlePass/BattlePassReward",
                                   "Activity/BattlePass/BattlePassFinalItem",
                                   "Activity/BattlePass/BattlePassBuyNoticeWIndow",
                                   "Activity/BattlePass/BattlePassNoticeReward",
                                   "UI_Happy_passport_normal_tips",
                                   "UI_Happy_passport_better_tips",
                                   false};
    return set;
}

const BattlePassSet& FestivalPassSet() {
    static const BattlePassSet set{activity_names::kFestivalBattlePass,
                                   "Activity/FestivalBattlePass/FestivalBattlePassItem",
                                   "Activity/FestivalBattlePass/FestivalBattlePassReward",
                                   "",
                                   "Activity/FestivalBattlePass/FestivalBattlePassBuyNoticeWIndow",
                                   "Activity/FestivalBattlePass/FestivalBattlePassNoticeReward",
                                   "UI_festival_halloween_battlepass_normal_tips",
                                   "UI_festival_halloween_battlepass_better_tips",
                                   true};
    return set;
}

const BattlePassSet& ChristmasPassSet() {
    // The templates come from the FestivalBattlePass2 folder but keep the festival file names, so
    // only the folder tells these paths from those of the festival set.
    static const BattlePassSet set{activity_names::kChristmasBattlePass,
                                   "Activity/FestivalBattlePass2/FestivalBattlePassItem",
                                   "Activity/FestivalBattlePass2/FestivalBattlePassReward",
                                   "",
                                   "Activity/FestivalBattlePass2/FestivalBattlePassBuyNoticeWIndow",
                                   "Activity/FestivalBattlePass2/FestivalBattlePassNoticeReward",
                                   "UI_festival_christmas_battlepass_normal_tips",
                                   "UI_festival_christmas_battlepass_better_tips",
                                   true};
    return set;
}

const BattlePassSet& SpecialPassSet() {
    static const BattlePassSet set{activity_names::kSpecialBattlePass,
                                   "Activity/SpecialBattlePass/SpecialBattlePassItem",
                                   "Activity/SpecialBattlePass/SpecialBattlePassReward",
                                   "",
                                   "Activity/SpecialBattlePass/SpecialBattlePassBuyNoticeWIndow",
                                   "Activity/SpecialBattlePass/SpecialBattlePassNoticeReward",
                                   "UI_special_battlepass_normal_tips",
                                   "UI_special_battlepass_better_tips",
                                   true};
    return set;
}

BattlePassCore* FindPass(vexa::ServiceRegistry& services, const BattlePassSet& set) {
    InnerActivityManager* manager = services.Find<InnerActivityManager>();
    // A missing manager, a null activity and an activity that is not a BattlePassCore all end in
    // null, since dynamic_cast passes null through. Callers have to test the result.
    return manager ? dynamic_cast<BattlePassCore*>(manager->FindActivity(set.ActivityName)) : nullptr;
}

}  // namespace game
