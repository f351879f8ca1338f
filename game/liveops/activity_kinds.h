#pragma once
#include "game/liveops/inner_activity.h"

namespace game {

// The activity kinds the engine makes by itself, in the manager's creation order. Each carries its
// name, debug name, open cap and restaurant mode; their offers, events and passes come with their own
// features, and until then they open, run and close by the base rules alone. The weekly tournament
// lives wholly in its feature, which hands it to the manager (ActivityKind).

// The festival restaurant's pack and pass: open only in the festival restaurant mode.
class FestivalPackActivity : public InnerActivity {
public:
    FestivalPackActivity();
    bool IsFestivalActivity() override { return true; }
};
class FestivalBattlePassActivity : public InnerActivity {
public:
    FestivalBattlePassActivity();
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
class ChristmasBattlePassActivity : public InnerActivity {
public:
    ChristmasBattlePassActivity();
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
class SpecialBattlePassActivity : public InnerActivity {
public:
    SpecialBattlePassActivity();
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
class BattlePassActivity : public InnerActivity {
public:
    BattlePassActivity();
};

}  // namespace game
