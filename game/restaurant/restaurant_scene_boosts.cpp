// Boosts in the level: the pre-level and pause-window boosts, the magic boosts, the in-play boosts
// and the second chances after a failure.
#include <algorithm>

#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/restaurant/level_services.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

namespace {
// Turns chosen boosts into flags and numbers in the shared level record and takes their price from
// the wallet. init_use_boost resets the record and rebuilds it from the scene's parameters, while
// ActivateBoost adds to what is already on; both go through switch_on_boost, which pays before it
// sets a flag. TryUseBoost splits on the level state: in-play boosts while playing, otherwise a
// second chance that puts a failed level back into play. Those two paths work the other way round,
// applying the effect first and charging afterwards.
constexpr BoostType kPreLevelBoosts[] = {BoostType::SupperCook, BoostType::DoubleProfit,
                                         BoostType::InstantCook, BoostType::AddComboTime};

// A linear search is enough here, as the lists hold a handful of boosts.
bool contains(const std::vector<BoostType>& list, BoostType boost) {
    return std::find(list.begin(), list.end(), boost) != list.end();
}

// Doubles as the test for a pre-level boost: null means the boost has no flag. ActivateBoost
// dereferences the result unchecked, so each entry of kPreLevelBoosts needs a case here.
bool* boost_flag(RestaurantShareData& data, BoostType boost) {
    switch (boost) {
        case BoostType::SupperCook:
            return &data.UseSuperCookBoost;
        case BoostType::DoubleProfit:
            return &data.UseDoubleCoinBoost;
        case BoostType::InstantCook:
            return &data.UseInstantBoost;
        case BoostType::AddComboTime:
            return &data.UseAddComboTimeBoost;
        default:
            return nullptr;
    }
}

// A magic boost's strength: its percent as a fraction, -1 kept as the full boost.
float magic_fraction(int boost_param) { return boost_param == -1 ? -1.f : boost_param / 100.f; }
}  // namespace

// The first mode whose flag is set and whose level object exists decides both the reason and the
// id. A mode flag without its level object falls through, in the end to the plain level reason
// with the record's own level id.
vexa::ItemChangeParam RestaurantScene::boost_change_param() const {
    const RestaurantShareData& data = *_data;
    vexa::ItemChangeParam change(vexa::ItemReason::REASON_PLAY_LEVEL);
    int level_id = data.LevelID();
    if (data.IsChallengeMode && data.ChallengeLevel()) {
        change = vexa::ItemChangeParam(vexa::ItemReason::REASON_CHALLENGE_LEVEL);
        level_id = data.ChallengeLevel()->GetConfig().id;
    } else if (data.IsWeeklyRankMode && data.WeeklyRankLevel()) {
        change = vexa::ItemChangeParam(vexa::ItemReason::REASON_WEEKLY_RANK_LEVEL);
        level_id = data.WeeklyRankLevel()->GetConfig().id;
    } else if (data.IsSpecialMode && data.SpecialLevel()) {
        change = vexa::ItemChangeParam(vexa::ItemReason::REASON_SPECIAL_LEVEL);
        level_id = data.SpecialLevel()->GetConfig().id;
    } else if (data.IsFestivalMode && data.FestivalLevel()) {
        // Festival levels are booked under the special-level reason for pre-level boosts;
        // GetItemChangeParamForLevel gives them their own reason.
        change = vexa::ItemChangeParam(vexa::ItemReason::REASON_SPECIAL_LEVEL);
        level_id = data.FestivalLevel()->GetConfig().id;
    }
    change.SetLevelID(level_id);
    return change;
}

// Differs from boost_change_param in festival levels alone, which it tests first; the other modes
// share that result.
vexa::ItemChangeParam RestaurantScene::GetItemChangeParamForLevel() const {
    const RestaurantShareData& data = *_data;
    if (data.IsFestivalMode && data.FestivalLevel()) {
        vexa::ItemChangeParam change(vexa::ItemReason::REASON_FESTIVAL_LEVEL);
        change.SetLevelID(data.FestivalLevel()->GetConfig().id);
        return change;
    }
    return boost_change_param();
}

// Returns true when the flag was set, whether or not anything was paid. It does not look at
// whether the boost is already on, so callers must filter duplicates or the player pays twice.
bool RestaurantScene::switch_on_boost(BoostType boost, const vexa::ItemChangeParam& param, bool charge) {
    bool* flag = boost_flag(*_data, boost);
    if (!flag) return false;
    ZarnCurrencyManager* wallet = Zarn()->Currency();
    // A boost whose unlimited time runs costs nothing, wherever it was chosen.
    const bool unlimited = wallet && wallet->GetUnlimitedBoostMillisecond(boost) > 0;
    // Without a wallet a boost that has to be charged fails, while one passed with charge false
    // still goes on. The flag is written after this point, so a failed payment leaves it as it
    // was.
    if (charge && !unlimited && (!wallet || !wallet->CostBoostCount(boost, param, 1))) {
        error("level {0}: boost {1} could not be charged (none owned); it stays off", level_name(), boost);
        return false;
    }
    *flag = true;
    return true;
}

void RestaurantScene::init_use_boost() {
    RestaurantShareData& data = *_data;
    // Cleared first because switch_on_boost can only set flags; otherwise a boost of the previous
    // attempt would stay on unpaid.
    data.UseSuperCookBoost = false;
    data.UseDoubleCoinBoost = false;
    data.UseInstantBoost = false;
    data.UseAddComboTimeBoost = false;
    const vexa::ItemChangeParam change = boost_change_param();
    std::vector<BoostType> on;
    for (BoostType boost : _param.ActivedBoostList) {
        if (!boost_flag(data, boost)) {
            warning("level {0}: {1} is no pre-level boost; ignored and not charged", level_name(), boost);
            continue;
        }
        // Tested before charging, so a list of SupperCook, SupperCook costs one boost, not two.
        if (contains(on, boost)) continue;
        if (switch_on_boost(boost, change, /*charge=*/!IsBoostFree(boost))) on.push_back(boost);
    }
    // The list shows what is on: a boost that could not be paid for is not drawn as active.
    _param.ActivedBoostList = std::move(on);
    // Runs even with an empty magic list, since it also zeroes the magic values of an earlier
    // attempt.
    apply_magic_boosts();
}

// Looks up each drawn reward and stores its strength in the field of its kind. Values are
// assigned, not summed: two MagicAddCoin rows of 10 and 25 leave 0.25, the later one.
void RestaurantScene::apply_magic_boosts() {
    RestaurantShareData& data = *_data;
    data.MagicAddCustomerCount = 0;
    data.MagicAddCoinPercent = 0.f;
    data.MagicAddPatiencePercent = 0.f;
    data.MagicInstantCookPercent = 0.f;
    data.MagicSupperCookPercent = 0.f;
    data.MagicAddComboTimePercent = 0.f;
    const vexa::GameConfigGroup* tables = Zarn()->GameConfigGroup();
    for (int reward_id : _param.MagicBoostList) {
        const vexa::RewardsConfig* row = nullptr;
        if (tables && tables->RewardsConfigList)
            for (const vexa::RewardsConfig& r : *tables->RewardsConfigList)
                if (r.Id == reward_id) {
                    row = &r;
                    break;
                }
        if (!row) {
            error("level {0}: magic boost {1} has no Rewards row; skipped", level_name(), reward_id);
            continue;
        }
        // A zero strength is skipped rather than stored, so it cannot wipe the value of an earlier
        // row of the same kind.
        if (row->BoostParam == 0) continue;
        // A BoostParam of 25 becomes 0.25, and -1 stays -1, which readers of these fields must
        // treat as the full boost and not as a negative share.
        const float p = magic_fraction(row->BoostParam);
        switch (static_cast<BoostType>(row->BoostId)) {
            // The magic hat grants its extra guests as MagicAddCustomer; the boost's own id means the same.
            case BoostType::AddCustomer:
            case BoostType::MagicAddCustomer:
                // This is a number of guests, so the raw parameter is stored and not the fraction.
                data.MagicAddCustomerCount = row->BoostParam;
                break;
            case BoostType::MagicAddCoin:
                data.MagicAddCoinPercent = p;
                break;
            case BoostType::MagicAddPatience:
                data.MagicAddPatiencePercent = p;
                break;
            case BoostType::MagicInstantCook:
                data.MagicInstantCookPercent = p;
                break;
            case BoostType::MagicSupperCook:
                data.MagicSupperCookPercent = p;
                break;
            case BoostType::MagicAddComboTime:
                data.MagicAddComboTimePercent = p;
                break;
            default:
                break;
        }
    }
}

void RestaurantScene::ActivateBoost(const std::vector<BoostType>& activated,
                                    const vexa::ItemChangeParam& param) {
    if (!_started) return;
    RestaurantShareData& data = *_data;
    bool any = false;
    std::vector<BoostType> failed;
    // Walking the fixed table instead of the argument means a boost named twice is charged once,
    // and an entry that is no pre-level boost never reaches the wallet.
    for (BoostType boost : kPreLevelBoosts) {
        if (!contains(activated, boost) || *boost_flag(data, boost)) continue;
        // The free list is not consulted here; only running unlimited time spares the charge.
        if (!switch_on_boost(boost, param, /*charge=*/true)) {
            failed.push_back(boost);
            continue;
        }
        any = true;
        // These two are also passed on to the playfield, which is already open at this point; the
        // other two boosts need no call beyond their flag here.
        if (boost == BoostType::SupperCook) Services().Get<RestaurantPlayfield>().ActivateSuperCook();
        if (boost == BoostType::InstantCook) Services().Get<RestaurantPlayfield>().ActivateInstantCook();
    }
    std::vector<BoostType> list;
    for (BoostType boost : activated)
        if (!contains(failed, boost)) list.push_back(boost);
    // The list is replaced, not merged: a boost that was on before stays listed only if the
    // argument names it again.
    _param.ActivedBoostList = std::move(list);
    if (any) Services().Get<RestaurantHud>().RefreshBuffs();
}

bool RestaurantScene::IsBoostFree(BoostType boost) const { return contains(_param.FreeBoostList, boost); }

// Yields 0 without a manager or a wallet, so a count above 0 also proves both exist. The paying
// paths below rely on this when they use the wallet unchecked.
int RestaurantScene::GetBoostCount(BoostType boost) const {
    ZarnManager* zarn = Zarn();
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    return wallet ? wallet->GetBoostCount(boost) : 0;
}

// A boost with a purchased count is unlocked whatever the player's level. Otherwise its Boosts row
// decides, and a missing table or row means locked.
bool RestaurantScene::CheckBoostUnlock(BoostType boost) const {
    ZarnManager* zarn = Zarn();
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    if (wallet && wallet->GetBoostFromIAPCount(static_cast<int>(boost)) > 0) return true;
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    if (!tables || !tables->BoostsConfigList) return false;
    for (const vexa::BoostsConfig& row : *tables->BoostsConfigList)
        if (row.Id == static_cast<int>(boost)) return zarn->MaxLevel() >= row.UnlockLevel;
    return false;
}

// Chooses the second chance that fits the failure. A triggered failure outranks the level type, so
// a timed level lost that way gets Resurgence and not AddTime. When the result is false, boost is
// None if the chances are used up, but names the locked boost otherwise.
bool RestaurantScene::check_enable_second_chance(BoostType& boost) {
    RestaurantShareData& data = *_data;
    boost = BoostType::None;
    if (data.ShowSecondChanceTimes >= RestaurantConst::MaxSecondChanceTimes) return false;
    // Counted before the unlock check, so a chance whose boost is locked uses up one of the
    // allowed times as well.
    ++data.ShowSecondChanceTimes;
    if (data.TriggeredFailedType != LevelFailType::None)
        boost = BoostType::Resurgence;
    else if (_is_time_type)
        boost = BoostType::AddTime;
    else
        boost = BoostType::AddCustomer;
    return CheckBoostUnlock(boost);
}

bool RestaurantScene::TryUseBoost(BoostType boost, bool from_ad, bool from_membership) {
    if (!_started) return false;
    if (_data->State() == RestaurantSceneState::Playing) return use_in_play_boost(boost);
    return use_second_chance(boost, from_ad, from_membership);
}

bool RestaurantScene::use_in_play_boost(BoostType boost) {
    RestaurantShareData& data = *_data;
    // The two source flags of TryUseBoost play no part here: an in-play boost has to be owned.
    if (GetBoostCount(boost) <= 0) return false;
    RestaurantCustomers& customers = Services().Get<RestaurantCustomers>();
    if (boost == BoostType::BigFood) {
        if (!customers.TryUseBigFood()) return false;
        ++data.BigFoodUseCount;
    } else if (boost == BoostType::SmallFood) {
        if (!customers.TryUseSmallFood()) return false;
        ++data.SmallFoodUseCount;
    } else {
        return false;
    }
    // Charged after the guests accepted the food, so a refused use returns above and costs
    // nothing.
    Zarn()->Currency()->CostBoostCount(boost, GetItemChangeParamForLevel(), 1);
    Services().Get<RestaurantHud>().RefreshBoostButtons();
    return true;
}

bool RestaurantScene::use_second_chance(BoostType boost, bool from_ad, bool from_membership) {
    RestaurantShareData& data = *_data;
    // A second chance mends a failure only: after a completion or a quit it would start play again.
    if (data.State() != RestaurantSceneState::Failed) return false;
    // An ad or a membership replaces the payment. A membership use without an ad is neither
    // charged nor added to the revive counters.
    const bool paid = !from_ad && !from_membership;
    if (paid && GetBoostCount(boost) <= 0) return false;
    const vexa::BoostsConfig* add_time = nullptr;
    switch (boost) {
        case BoostType::AddCustomer: {
            data.SetState(RestaurantSceneState::Playing);
            Resume();
            int guests = RestaurantConst::AddCustomerCountOnce;
            if (from_ad) {
                // An ad gives a third of the guests, and integer division drops the remainder.
                guests = RestaurantConst::AddCustomerCountOnce / 3;
                ++data.ReviveAdsCount;
            } else if (paid) {
                ++data.ReviveCount;
            }
            add_customers(guests);
            break;
        }
        case BoostType::Resurgence:
            if (data.TriggeredFailedType == LevelFailType::Burnt)
                Services().Get<RestaurantPlayfield>().ResetBurnCookComponent();
            else if (data.TriggeredFailedType == LevelFailType::Leave)
                Services().Get<RestaurantCustomers>().ResetCustomerPatience();
            // Cleared after the repair above, which reads it to choose between the burnt food and
            // the guests' patience. Left set, it would still mark the level as failed by that
            // trigger.
            data.TriggeredFailedType = LevelFailType::None;
            data.SetState(RestaurantSceneState::Playing);
            Resume();
            if (from_ad)
                ++data.ReviveTriggerFailAdsCount;
            else if (paid)
                ++data.ReviveTriggerFailCount;
            break;
        case BoostType::AddTime: {
            const vexa::GameConfigGroup* tables = Zarn()->GameConfigGroup();
            if (tables && tables->BoostsConfigList)
                for (const vexa::BoostsConfig& row : *tables->BoostsConfigList)
                    if (row.Id == static_cast<int>(BoostType::AddTime)) add_time = &row;
            // The row is checked before the state changes, so without it the level stays failed
            // and nothing is charged.
            if (!add_time) {
                error("level {0}: no Boosts row {1}; no time to give back", level_name(), BoostType::AddTime);
                return false;
            }
            data.SetState(RestaurantSceneState::Playing);
            Resume();
            const int seconds = from_ad ? add_time->Duration / 3 : add_time->Duration;
            // Time is given back by turning the elapsed clock back, not below zero. With a
            // Duration of 30, 62 elapsed seconds become 32, or 52 after an ad (30 / 3 = 10), and 5
            // become 0.
            _escape_time = std::max(0.f, _escape_time - static_cast<float>(seconds));
            if (from_ad)
                ++data.ReviveAdsCount;
            else if (paid)
                ++data.ReviveCount;
            break;
        }
        default:
            return false;
    }
    // Each refusal has returned by now, so payment follows a second chance that took effect. The
    // count check at the top guarantees the wallet here.
    if (paid) Zarn()->Currency()->CostBoostCount(boost, GetItemChangeParamForLevel(), 1);
    return true;
}

}  // namespace game
