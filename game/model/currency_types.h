#pragma once
#include <string>

namespace game {

// The wallet's balances.
enum class CurrencyType { Coin = 0, Diamond = 1, Energy = 2 };

// How an amount was obtained; amounts are spent free first, then exchanged, then paid.
enum class GetWay { Free = 0, Exchanged = 1, Paid = 2 };

// The Type column of the reward table.
enum class RewardType { Gem = 1, Coin = 2, Energy = 3, InfinityEnergy = 4, Boost = 5, UnlimitedBoost = 9 };

enum class BoostType {
    None = 0,
    SupperCook = 1,
    DoubleProfit = 2,
    InstantCook = 3,
    AddCustomer = 4,
    AddTime = 5,
    SmallFood = 6,
    BigFood = 7,
    Resurgence = 8,
    AddComboTime = 9,
    BattlePassTicket = 20,
    BattlePassPoint = 21,
    MagicAddCoin = 101,
    MagicAddCustomer = 102,
    MagicAddPatience = 103,
    MagicInstantCook = 104,
    MagicSupperCook = 105,
    MagicAddComboTime = 106,
};

enum class UnlimitedBoostType {
    None = 0,
    UnlimitedSupperCook = 11,
    UnlimitedDoubleProfit = 12,
    UnlimitedInstantCook = 13,
    UnlimitedAddComboTime = 14,
};

// The state of a boost button before a level.
enum class BoostState { Locked = 0, Enough = 1, NeedBuy = 2, Unlimited = 3, UnlimitedInTime = 4 };

std::string ToString(CurrencyType value);
std::string ToString(GetWay value);
std::string ToString(RewardType value);
std::string ToString(BoostType value);
std::string ToString(UnlimitedBoostType value);
std::string ToString(BoostState value);

}  // namespace game
