#pragma once
#include "game/liveops/inner_activity.h"
#include "game/model/services/activity_names.h"

namespace game {

// The 22 activity kinds, in the manager's creation order. Each carries its name, debug name, open
// cap and restaurant mode; their offers, events, passes and tournament come with their own features,
// and until then they open, run and close by the base rules alone. The four battle passes and the
// weekly tournament are built above the engine (ActivityKindMakers); the stand-ins below hold their places when none is handed in.

// Which restaurant mode gates a kind.
enum class ActivityModeGate { None, Festival, Christmas, Special };

// Holds the place of a kind that a library above the engine builds. `Names` gives the kind's
// activity name, debug name and mode gate, so every stand-in is a class of its own.
template <class Names>
class StandInActivity : public InnerActivity {
public:
    StandInActivity() {
        _activity_name = Names::kActivityName;
        ActivityDebugDisplayName = Names::kDisplayName;
    }
    bool IsFestivalActivity() override { return Names::kGate == ActivityModeGate::Festival; }
    bool IsChristmasActivity() override { return Names::kGate == ActivityModeGate::Christmas; }
    bool IsSpecialActivity() override { return Names::kGate == ActivityModeGate::Special; }
};

struct FestivalBattlePassNames {
    static constexpr const char* kActivityName = activity_names::kFestivalBattlePass;
    static constexpr const char* kDisplayName = "节日餐厅BattlePass";
    static constexpr ActivityModeGate kGate = ActivityModeGate::Festival;
};
struct ChristmasBattlePassNames {
    static constexpr const char* kActivityName = activity_names::kChristmasBattlePass;
    static constexpr const char* kDisplayName = "圣诞节BattlePass";
    static constexpr ActivityModeGate kGate = ActivityModeGate::Christmas;
};
struct SpecialBattlePassNames {
    static constexpr const char* kActivityName = activity_names::kSpecialBattlePass;
    static constexpr const char* kDisplayName = "活动餐厅BattlePass";
    static constexpr ActivityModeGate kGate = ActivityModeGate::Special;
};
struct WeeklyRankNames {
    static constexpr const char* kActivityName = activity_names::kWeeklyRank;
    static constexpr const char* kDisplayName = "每周锦标赛";
    static constexpr ActivityModeGate kGate = ActivityModeGate::None;
};
struct BattlePassNames {
    static constexpr const char* kActivityName = activity_names::kBattlePass;
    static constexpr const char* kDisplayName = "BattlePass";
    static constexpr ActivityModeGate kGate = ActivityModeGate::None;
};

// The festival restaurant's pack and pass: open only in the festival restaurant mode.
class FestivalPackActivity : public InnerActivity {
public:
    FestivalPackActivity();
    bool IsFestivalActivity() override { return true; }
};
// The festival restaurant itself; its run's end also ends its pass and pack.
class FestivalRestaurantActivity : public InnerActivity {
public:
    FestivalRestaurantActivity();

protected:
    void on_closed(const InnerActivityData& data) override;
};

class ChristmasPackActivity : public InnerActivity {
public:
    ChristmasPackActivity();
    bool IsChristmasActivity() override { return true; }
};
class ChristmasRestaurantActivity : public InnerActivity {
public:
    ChristmasRestaurantActivity();

protected:
    void on_closed(const InnerActivityData& data) override;
};

class SpecialPackActivity : public InnerActivity {
public:
    SpecialPackActivity();
    bool IsSpecialActivity() override { return true; }
};
class SpecialRestaurantActivity : public InnerActivity {
public:
    SpecialRestaurantActivity();

protected:
    void on_closed(const InnerActivityData& data) override;
};

// The starter pack: two runs at most (its cap of 1 does not block the second).
class StarterPackActivity : public InnerActivity {
public:
    StarterPackActivity();
};
class JuniorFundActivity : public InnerActivity {
public:
    JuniorFundActivity();
};
// Opens only on its rules' weekdays.
class FoodRushActivity : public InnerActivity {
public:
    FoodRushActivity();
    bool CheckOpen(bool print_log) override { return CheckOpenWithWeek(print_log); }
};
class PiggyBankActivity : public InnerActivity {
public:
    PiggyBankActivity();
};
class OfferOnePlusOneActivity : public InnerActivity {
public:
    OfferOnePlusOneActivity();
};
class SweetCakeActivity : public InnerActivity {
public:
    SweetCakeActivity();
    bool CheckOpen(bool print_log) override { return CheckOpenWithWeek(print_log); }
};
class GiftCarActivity : public InnerActivity {
public:
    GiftCarActivity();
};
class PuppyHouseActivity : public InnerActivity {
public:
    PuppyHouseActivity();
    bool CheckOpen(bool print_log) override { return CheckOpenWithWeek(print_log); }
};
class MagicHatActivity : public InnerActivity {
public:
    MagicHatActivity();
};
class MagicGiftActivity : public InnerActivity {
public:
    MagicGiftActivity();
};
class TimePackActivity : public InnerActivity {
public:
    TimePackActivity();
};

}  // namespace game
