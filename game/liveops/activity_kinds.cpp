#include "game/liveops/activity_kinds.h"

#include "game/liveops/inner_activity_manager.h"

namespace game {

namespace {

// A seasonal restaurant's end ends its pass and pack; they are created before it, so they exist
// even when the restaurant's expired run is found while the restaurant itself is being created.
// The pass is found by name: whichever library built it, it holds the pass's place.
template <class Pack>
void close_restaurant_companions(InnerActivityManager* manager, std::string_view pass_name) {
    if (!manager) return;
    if (auto* pass = manager->FindActivity(pass_name)) pass->CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    if (auto* pack = manager->GetActivity<Pack>()) pack->CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
}

}  // namespace

#define QB_ACTIVITY_KIND(Kind, display_name, max_open_times) \
    Kind::Kind() {                                           \
        _activity_name = #Kind;                              \
        ActivityDebugDisplayName = display_name;             \
        _max_open_times = max_open_times;                    \
    }

QB_ACTIVITY_KIND(FestivalPackActivity, "节日餐厅礼包", 0)
QB_ACTIVITY_KIND(FestivalRestaurantActivity, "节日餐厅", 0)
QB_ACTIVITY_KIND(ChristmasPackActivity, "圣诞节餐厅礼包", 0)
QB_ACTIVITY_KIND(ChristmasRestaurantActivity, "圣诞节", 0)
QB_ACTIVITY_KIND(SpecialPackActivity, "活动餐厅礼包", 0)
QB_ACTIVITY_KIND(SpecialRestaurantActivity, "活动餐厅", 0)
QB_ACTIVITY_KIND(StarterPackActivity, "新手礼包", 1)
QB_ACTIVITY_KIND(JuniorFundActivity, "新手基金", 0)
QB_ACTIVITY_KIND(FoodRushActivity, "美食冲刺", 0)
QB_ACTIVITY_KIND(PiggyBankActivity, "小猪存钱罐", 0)
QB_ACTIVITY_KIND(OfferOnePlusOneActivity, "Offer_1+1", 102400)
QB_ACTIVITY_KIND(SweetCakeActivity, "甜蜜蛋糕", 0)
QB_ACTIVITY_KIND(GiftCarActivity, "礼包小汽车", 0)
QB_ACTIVITY_KIND(PuppyHouseActivity, "小狗寻家", 0)
QB_ACTIVITY_KIND(MagicHatActivity, "魔法帽连赢", 0)
QB_ACTIVITY_KIND(MagicGiftActivity, "魔法礼包", 0)
QB_ACTIVITY_KIND(TimePackActivity, "限时礼包", 0)

#undef QB_ACTIVITY_KIND

void FestivalRestaurantActivity::on_closed(const InnerActivityData&) {
    close_restaurant_companions<FestivalPackActivity>(ActivityManager(), "FestivalBattlePassActivity");
}

void ChristmasRestaurantActivity::on_closed(const InnerActivityData&) {
    close_restaurant_companions<ChristmasPackActivity>(ActivityManager(), "ChristmasBattlePassActivity");
}

void SpecialRestaurantActivity::on_closed(const InnerActivityData&) {
    close_restaurant_companions<SpecialPackActivity>(ActivityManager(), "SpecialBattlePassActivity");
}

}  // namespace game
