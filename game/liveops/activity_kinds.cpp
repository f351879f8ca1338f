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

#define QB_ACTIVITY_KIND(Kind, name, display_name, max_open_times) \
    Kind::Kind() {                                                 \
        _activity_name = activity_names::name;                     \
        ActivityDebugDisplayName = display_name;                   \
        _max_open_times = max_open_times;                          \
    }

QB_ACTIVITY_KIND(FestivalPackActivity, kFestivalPack, "节日餐厅礼包", 0)
QB_ACTIVITY_KIND(FestivalRestaurantActivity, kFestivalRestaurant, "节日餐厅", 0)
QB_ACTIVITY_KIND(ChristmasPackActivity, kChristmasPack, "圣诞节餐厅礼包", 0)
QB_ACTIVITY_KIND(ChristmasRestaurantActivity, kChristmasRestaurant, "圣诞节", 0)
QB_ACTIVITY_KIND(SpecialPackActivity, kSpecialPack, "活动餐厅礼包", 0)
QB_ACTIVITY_KIND(SpecialRestaurantActivity, kSpecialRestaurant, "活动餐厅", 0)
QB_ACTIVITY_KIND(StarterPackActivity, kStarterPack, "新手礼包", 1)
QB_ACTIVITY_KIND(JuniorFundActivity, kJuniorFund, "新手基金", 0)
QB_ACTIVITY_KIND(FoodRushActivity, kFoodRush, "美食冲刺", 0)
QB_ACTIVITY_KIND(PiggyBankActivity, kPiggyBank, "小猪存钱罐", 0)
QB_ACTIVITY_KIND(OfferOnePlusOneActivity, kOnePlusOne, "Offer_1+1", 102400)
QB_ACTIVITY_KIND(SweetCakeActivity, kSweetCake, "甜蜜蛋糕", 0)
QB_ACTIVITY_KIND(GiftCarActivity, kGiftCar, "礼包小汽车", 0)
QB_ACTIVITY_KIND(PuppyHouseActivity, kPuppyHouse, "小狗寻家", 0)
QB_ACTIVITY_KIND(MagicHatActivity, kMagicHat, "魔法帽连赢", 0)
QB_ACTIVITY_KIND(MagicGiftActivity, kMagicGift, "魔法礼包", 0)
QB_ACTIVITY_KIND(TimePackActivity, kTimePack, "限时礼包", 0)

#undef QB_ACTIVITY_KIND

void FestivalRestaurantActivity::on_closed(const InnerActivityData&) {
    close_restaurant_companions<FestivalPackActivity>(ActivityManager(), activity_names::kFestivalBattlePass);
}

void ChristmasRestaurantActivity::on_closed(const InnerActivityData&) {
    close_restaurant_companions<ChristmasPackActivity>(ActivityManager(),
                                                       activity_names::kChristmasBattlePass);
}

void SpecialRestaurantActivity::on_closed(const InnerActivityData&) {
    close_restaurant_companions<SpecialPackActivity>(ActivityManager(), activity_names::kSpecialBattlePass);
}

}  // namespace game
