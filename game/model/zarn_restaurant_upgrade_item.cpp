/*
 * Tracks one upgrade item's level, experience and unlock state as a cached copy of the save, and
 * raises the level by spending experience or diamonds. RefreshStorage fills the cache, and the
 * queries and price calculations read that cache. The two upgrade methods check their conditions
 * first, then share store_level_up, which writes the save and refreshes the cache. Save entries
 * are keyed by the Id of the first config row, whatever the current level.
 */
#include "game/model/zarn_restaurant_upgrade_item.h"

#include <algorithm>
#include <limits>
#include <string>

#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/item_change_param.h"
#include "framework/core/logger.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {
// Held as 64-bit so that sums and products can be compared with it before they are narrowed.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t saturate(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), kInt32Max));
}

// An item that was never saved has no entry and reads as 0, the same as a fresh item.
std::int32_t stored(const vexa::StorageDictionary<std::string, std::int32_t>& dict, const std::string& key) {
    const std::int32_t* value = dict.Find(key);
    return value ? *value : 0;
}
}  // namespace

// _id is declared before _config_list, so the Id is read before the rows are moved away; keep that
// member order.
ZarnRestaurantUpgradeItem::ZarnRestaurantUpgradeItem(ZarnRestaurantUpgrade& upgrade,
                                                     std::array<vexa::UpgradeConfig, 3> rows)
    : _upgrade(&upgrade), _id(rows[0].Id), _config_list(std::move(rows)) {}

bool ZarnRestaurantUpgradeItem::IsMaxLevel() const { return _level == RestaurantConst::MaxUpgradeLevel; }

// The coin price is in the row of the level being bought, whereas CookerExp is read from the
// current row. At level 0 this returns row 1's Cash; at level 2 the index stays at 2, so it
// remains inside the table.
std::int32_t ZarnRestaurantUpgradeItem::CostCoin() const {
    const int next = std::min(_level + 1, RestaurantConst::MaxUpgradeLevel);
    return _config_list[static_cast<size_t>(next)].Cash;
}

void ZarnRestaurantUpgradeItem::RefreshStorage() {
    const std::string key = std::to_string(_id);
    if (const vexa::CookUpgradeStorage* storage = _upgrade->Storage()) {
        _level = stored(storage->UpgradeLevelDict(), key);
        _current_exp = stored(storage->CookerExpsDict(), key);
        _onetime_counter = stored(storage->CookerOneTimeUpgrade(), key);
    } else {
        _level = _current_exp = _onetime_counter = 0;
    }
    if (_level < 0 || _level > RestaurantConst::MaxUpgradeLevel) {
        // A level without a table row: play and show the nearest real level rather than read past
        // the item's three rows.
        const std::int32_t clamped = std::clamp(_level, 0, RestaurantConst::MaxUpgradeLevel);
        // Only the cached level is corrected here. The save keeps the bad number until the next
        // upgrade writes over it, so each refresh until then logs again.
        vexa::Logger::Error("ZarnRestaurantUpgradeItem: upgrade {0} had stored level {1}; clamped to {2}",
                            _id, _level, clamped);
        _level = clamped;
    }
    _unlock_level_id = _upgrade->CalculateUnlockLevelID(FirstConfig());
    // The introduced flag matters only once the unlocking sublevel is completed; before that the
    // item is Locked even if the flag is set.
    if (!_upgrade->Restaurant().World().Zarn().IsSublevelCompleted(_unlock_level_id))
        _state = RestaurantUpgradeItemState::Locked;
    else
        _state =
            IsIntroduced() ? RestaurantUpgradeItemState::Unlocked : RestaurantUpgradeItemState::NewUnlock;
}

bool ZarnRestaurantUpgradeItem::IsIntroduced() const {
    const vexa::CookUpgradeStorage* storage = _upgrade->Storage();
    if (!storage) return false;
    const bool* value = storage->NewUpgradeIntroduce().Find(std::to_string(_id));
    return value && *value;
}

// Updates the save and the cached state together, so no refresh is needed. A Locked item stays
// Locked, but its saved flag makes it skip NewUnlock later.
void ZarnRestaurantUpgradeItem::SetIntroduced() {
    if (vexa::CookUpgradeStorage* storage = _upgrade->Storage())
        storage->NewUpgradeIntroduce().Set(std::to_string(_id), true);
    if (_state == RestaurantUpgradeItemState::NewUnlock) _state = RestaurantUpgradeItemState::Unlocked;
}

bool ZarnRestaurantUpgradeItem::EnableUpgradeByExp() const {
    // A CookerExp of 0 or less means this level cannot be left by experience.
    const int need = CurrentConfig().CookerExp;
    return _level < RestaurantConst::MaxUpgradeLevel && need > 0 && _current_exp >= need;
}

std::int32_t ZarnRestaurantUpgradeItem::GetUpgradeCostDiamondCount() const {
    std::int64_t missing = static_cast<std::int64_t>(CurrentConfig().CookerExp) - _current_exp;
    if (missing <= 0) missing = kInt32Max;
    // With a rate of 2, a need of 50 and 30 already held, 20 are missing and the price is 40.
    const std::int64_t price = static_cast<std::int64_t>(_upgrade->ExpChangeGemArgu()) * missing;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(price, 0, kInt32Max));
}

// Writes only the save: with 10 cached, adding 5 stores 15 while _current_exp stays 10.
// RefreshStorage must run before a second call, or that call starts from 10 again and replaces the
// first gain.
void ZarnRestaurantUpgradeItem::AddExp(int exp) {
    vexa::CookUpgradeStorage* storage = _upgrade->Storage();
    if (!storage) return;
    storage->CookerExpsDict().Set(std::to_string(FirstConfig().Id),
                                  saturate(static_cast<std::int64_t>(_current_exp) + exp));
}

void ZarnRestaurantUpgradeItem::SetOneTimeUpgrade() {
    vexa::CookUpgradeStorage* storage = _upgrade->Storage();
    const std::string key = std::to_string(FirstConfig().Id);
    if (_level >= RestaurantConst::MaxUpgradeLevel) {
        if (storage) storage->CookerOneTimeUpgrade().Set(key, 0);
        return;
    }
    // A counter that is already non-zero is kept, and IsOneTimeUpgraded accepts only exactly 1.
    if (_onetime_counter == 0) _onetime_counter = 1;
    if (storage) storage->CookerOneTimeUpgrade().Set(key, _onetime_counter);
    _upgrade->AddLastUpgradeIdToList(_id);
}

// Callers must have checked that the level is below the maximum and that storage exists. The new
// level is computed from the cached one, so the refresh comes last.
void ZarnRestaurantUpgradeItem::store_level_up(std::int32_t exp_left) {
    if (vexa::CookUpgradeStorage* storage = _upgrade->Storage()) {
        const std::string key = std::to_string(_id);
        const std::int32_t next = _level + 1;
        storage->CookerExpsDict().Set(key, exp_left);
        storage->UpgradeLevelDict().Set(key, next);
        if (next == RestaurantConst::MaxUpgradeLevel) storage->CookerOneTimeUpgrade().Set(key, 0);
    }
    _upgrade->AddLastUpgradeIdToList(_id);
    RefreshStorage();
}

bool ZarnRestaurantUpgradeItem::UpgradeByExp() {
    const int need = CurrentConfig().CookerExp;
    if (_level >= RestaurantConst::MaxUpgradeLevel || need <= 0 || _current_exp < need) return false;
    // Without this check the call would report success although nothing could be saved.
    if (!_upgrade->Storage()) return false;
    // Surplus experience carries over: 70 held against a need of 50 leaves 20 for the next level.
    store_level_up(_current_exp - need);
    return true;
}

bool ZarnRestaurantUpgradeItem::UpgradeByDiamond() {
    // Both checks come before the payment, so no diamonds are spent on an upgrade that cannot be
    // stored.
    if (_level >= RestaurantConst::MaxUpgradeLevel || !_upgrade->Storage()) return false;
    ZarnCurrencyManager* wallet = _upgrade->Restaurant().World().Zarn().Currency();
    if (!wallet) return false;
    const vexa::ItemChangeParam param(vexa::ItemReason::REASON_UPGRADE, _upgrade->Restaurant().ID(),
                                      CurrentConfig().Id);
    if (!wallet->CostDiamond(GetUpgradeCostDiamondCount(), param, true)) return false;
    // The price covered only the missing part, so the experience already held is used up as well.
    store_level_up(0);
    return true;
}

}  // namespace game
