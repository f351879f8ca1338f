/*
 * Turns the currency, reward and boost enums into text, with one overload per enum, picked by the
 * argument's type. Each switch returns the enumerator's own identifier, and a value that matches
 * no case drops out of the switch to the decimal number at the end. The functions keep no state
 * and don't call each other, so the order of calls doesn't matter. An enumerator added to the
 * header needs a case here too, or it comes out as a number.
 */
#include "game/model/currency_types.h"

namespace game {

std::string ToString(CurrencyType value) {
    switch (value) {
        case CurrencyType::Coin:
            return "Coin";
        case CurrencyType::Diamond:
            return "Diamond";
        case CurrencyType::Energy:
            return "Energy";
    }
    // Reached by a number cast to the enum that has no enumerator: 7 gives "7". A scoped enum with
    // int underneath may legally hold such a value, so the switch alone doesn't cover every input.
    return std::to_string(static_cast<int>(value));
}

std::string ToString(GetWay value) {
    switch (value) {
        case GetWay::Free:
            return "Free";
        case GetWay::Exchanged:
            return "Exchanged";
        case GetWay::Paid:
            return "Paid";
    }
    return std::to_string(static_cast<int>(value));
}

// The numbers jump from 5 to 9, so 6 to 8 come out as digits. A word doesn't identify a number
// across enums: "Coin" is 2 here but 0 in CurrencyType, so the text can't be turned back without
// knowing its enum.
std::string ToString(RewardType value) {
    switch (value) {
        case RewardType::Gem:
            return "Gem";
        case RewardType::Coin:
            return "Coin";
        case RewardType::Energy:
            return "Energy";
        case RewardType::InfinityEnergy:
            return "InfinityEnergy";
        case RewardType::Boost:
            return "Boost";
        case RewardType::UnlimitedBoost:
            return "UnlimitedBoost";
    }
    return std::to_string(static_cast<int>(value));
}

std::string ToString(BoostType value) {
    switch (value) {
        case BoostType::None:
            return "None";
        case BoostType::SupperCook:
            return "SupperCook";
        case BoostType::DoubleProfit:
            return "DoubleProfit";
        case BoostType::InstantCook:
            return "InstantCook";
        case BoostType::AddCustomer:
            return "AddCustomer";
        case BoostType::AddTime:
            return "AddTime";
        case BoostType::SmallFood:
            return "SmallFood";
        case BoostType::BigFood:
            return "BigFood";
        case BoostType::Resurgence:
            return "Resurgence";
        case BoostType::AddComboTime:
            return "AddComboTime";
        case BoostType::BattlePassTicket:
            return "BattlePassTicket";
        case BoostType::BattlePassPoint:
            return "BattlePassPoint";
        case BoostType::MagicAddCoin:
            return "MagicAddCoin";
        case BoostType::MagicAddCustomer:
            return "MagicAddCustomer";
        case BoostType::MagicAddPatience:
            return "MagicAddPatience";
        case BoostType::MagicInstantCook:
            return "MagicInstantCook";
        case BoostType::MagicSupperCook:
            return "MagicSupperCook";
        case BoostType::MagicAddComboTime:
            return "MagicAddComboTime";
    }
    return std::to_string(static_cast<int>(value));
}

// These values are numbered apart from BoostType: 11 gives "UnlimitedSupperCook" here but "11"
// through the BoostType overload. Only 0 has a name in both, "None".
std::string ToString(UnlimitedBoostType value) {
    switch (value) {
        case UnlimitedBoostType::None:
            return "None";
        case UnlimitedBoostType::UnlimitedSupperCook:
            return "UnlimitedSupperCook";
        case UnlimitedBoostType::UnlimitedDoubleProfit:
            return "UnlimitedDoubleProfit";
        case UnlimitedBoostType::UnlimitedInstantCook:
            return "UnlimitedInstantCook";
        case UnlimitedBoostType::UnlimitedAddComboTime:
            return "UnlimitedAddComboTime";
    }
    return std::to_string(static_cast<int>(value));
}

std::string ToString(BoostState value) {
    switch (value) {
        case BoostState::Locked:
            return "Locked";
        case BoostState::Enough:
            return "Enough";
        case BoostState::NeedBuy:
            return "NeedBuy";
        case BoostState::Unlimited:
            return "Unlimited";
        case BoostState::UnlimitedInTime:
            return "UnlimitedInTime";
    }
    return std::to_string(static_cast<int>(value));
}

}  // namespace game
