#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/model/services/activity_names.h"

namespace game {

// Which restaurant mode gates a kind.
enum class ActivityModeGate { None, Festival, Christmas, Special };

// One place of the live-ops engine's fixed creation order: the kind's names, its open cap and mode,
// and what the engine's stand-in does in its place while no library has built the kind. A kind that
// takes a place over (ActivityKindMakers::Add) answers all of it itself: it sets its own names and
// cap, answers its mode, opens by CheckOpenWithWeek when `OpensOnWeekdays`, and calls
// close_companions() from its on_closed when the place lists `EndsWithIt`.
struct ActivityKindSlot {
    std::string_view ActivityName;
    std::string_view DisplayName;
    std::int32_t MaxOpenTimes = 0;
    ActivityModeGate Gate = ActivityModeGate::None;
    // First runs start only on the weekdays of their rules.
    bool OpensOnWeekdays = false;
    // The kinds whose runs end when a run of this kind ends (a seasonal restaurant's pass and pack);
    // they come before it in the order, so they exist even while it starts.
    std::array<std::string_view, 2> EndsWithIt{};
};

inline constexpr std::size_t kActivityKindCount = 22;

// The places in creation order, which is also the order of purchase hand-out, of the save's rebinding
// and of the lobby's open pass.
inline constexpr std::array<ActivityKindSlot, kActivityKindCount> kActivityKindOrder = {{
    {activity_names::kFestivalPack, "节日餐厅礼包", 0, ActivityModeGate::Festival},
    {activity_names::kFestivalBattlePass, "节日餐厅BattlePass", 0, ActivityModeGate::Festival},
    {activity_names::kFestivalRestaurant,
     "节日餐厅",
     0,
     ActivityModeGate::None,
     false,
     {activity_names::kFestivalBattlePass, activity_names::kFestivalPack}},
    {activity_names::kChristmasPack, "圣诞节餐厅礼包", 0, ActivityModeGate::Christmas},
    {activity_names::kChristmasBattlePass, "圣诞节BattlePass", 0, ActivityModeGate::Christmas},
    {activity_names::kChristmasRestaurant,
     "圣诞节",
     0,
     ActivityModeGate::None,
     false,
     {activity_names::kChristmasBattlePass, activity_names::kChristmasPack}},
    {activity_names::kSpecialPack, "活动餐厅礼包", 0, ActivityModeGate::Special},
    {activity_names::kSpecialBattlePass, "活动餐厅BattlePass", 0, ActivityModeGate::Special},
    {activity_names::kSpecialRestaurant,
     "活动餐厅",
     0,
     ActivityModeGate::None,
     false,
     {activity_names::kSpecialBattlePass, activity_names::kSpecialPack}},
    {activity_names::kStarterPack, "新手礼包", 1},  // a cap of 1 still lets a second run open
    {activity_names::kJuniorFund, "新手基金"},
    {activity_names::kFoodRush, "美食冲刺", 0, ActivityModeGate::None, true},
    {activity_names::kPiggyBank, "小猪存钱罐"},
    {activity_names::kOnePlusOne, "Offer_1+1", 102400},
    {activity_names::kSweetCake, "甜蜜蛋糕", 0, ActivityModeGate::None, true},
    {activity_names::kGiftCar, "礼包小汽车"},
    {activity_names::kPuppyHouse, "小狗寻家", 0, ActivityModeGate::None, true},
    {activity_names::kMagicHat, "魔法帽连赢"},
    {activity_names::kMagicGift, "魔法礼包"},
    {activity_names::kTimePack, "限时礼包"},
    {activity_names::kBattlePass, "BattlePass"},
    {activity_names::kWeeklyRank, "每周锦标赛"},
}};

// The place of the kind with that activity name, or null when it is none of the order's.
constexpr const ActivityKindSlot* FindActivityKindSlot(std::string_view activity_name) {
    for (const ActivityKindSlot& slot : kActivityKindOrder)
        if (slot.ActivityName == activity_name) return &slot;
    return nullptr;
}

}  // namespace game
