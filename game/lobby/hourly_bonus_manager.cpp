/*
 * Runs a timed reward whose batch size, wait and upgrade price come from config rows, while the
 * level and the next collect time live in the save record. on_init finds the tables, then attaches
 * to the storage reset signal and loads the record. From there the getters derive the level and
 * the time left, and GetReward and UpLevel write the record back. Without tables or a record the
 * getters fall back to zeros or null.
 */
#include "game/lobby/hourly_bonus_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/config/config_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "game/model/currency_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "platform/clock.h"

namespace game {

HourlyBonusManager::HourlyBonusManager() = default;
// The reset callback captures this object, so it must be disconnected even if on_cleanup never
// ran.
HourlyBonusManager::~HourlyBonusManager() { disconnect_reset(); }

engine::Task HourlyBonusManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init HourlyBonusManager");
    _installation = Services().Install<HourlyBonusManager>(*this);
    // The progression's tables come first, so both work from the same group; the config manager is
    // asked only when there are none.
    if (const ZarnManager* progression = zarn()) _game_config = progression->GameConfigGroup();
    vexa::ConfigManager* configs = Framework() ? Framework()->ConfigManager() : nullptr;
    if (!_game_config && configs) _game_config = configs->SingleConfigGroup<vexa::GameConfigGroup>();
    if (!_game_config) error("on_init: no game tables; the candy maker has no levels");
    if (vexa::StorageManager* storage = storage_manager()) {
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // Called once by hand, because the signal reports only later resets and _storage would
    // otherwise stay null until the first one.
    on_reset_storage();
    co_return;
}

engine::Task HourlyBonusManager::on_cleanup() {
    disconnect_reset();
    _installation.Remove();
    co_return;
}

// Clearing the owner makes a second call do nothing, so cleanup followed by destruction
// disconnects just once. The Ref also covers a storage manager destroyed earlier.
void HourlyBonusManager::disconnect_reset() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
}

vexa::StorageManager* HourlyBonusManager::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}

ZarnManager* HourlyBonusManager::zarn() const { return Services().Find<ZarnManager>(); }

ZarnCurrencyManager* HourlyBonusManager::Wallet() const {
    const ZarnManager* progression = zarn();
    return progression ? progression->Currency() : nullptr;
}

// Asks for the record again after each reset, so later reads and writes do not go on using the
// pointer cached before it.
void HourlyBonusManager::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    if (!_storage) error("on_reset_storage: no save record; the candy maker keeps nothing");
}

const vexa::BoostsConfig* HourlyBonusManager::SmallFoodBoostConfig() const {
    if (!_game_config || !_game_config->BoostsConfigList) return nullptr;
    for (const vexa::BoostsConfig& row : *_game_config->BoostsConfigList)
        if (row.Id == SmallFoodBoostId) return &row;
    return nullptr;
}

bool HourlyBonusManager::ShouldShowHourlyBonusIcon() const {
    const vexa::BoostsConfig* boost = SmallFoodBoostConfig();
    const ZarnManager* progression = zarn();
    return boost && progression && progression->IsSublevelCompleted(boost->UnlockLevel);
}

// The row count doubles as the highest level, which relies on the rows having Ids 1, 2, 3 and so
// on, as GetOneTaskCfg looks levels up by Id.
int HourlyBonusManager::GetMaxLevel() const {
    return _game_config && _game_config->HourlybonusConfigList
               ? static_cast<int>(_game_config->HourlybonusConfigList->size())
               : 0;
}

int HourlyBonusManager::GetHourlyBonusLevel() const {
    const int stored = _storage ? _storage->HourlyBonusLevel() : 0;
    // The save counts upgrades from 0, while levels start at 1: a stored 0 is level 1. With five
    // rows a stored 7 is held at 5, and without a table the level is 0.
    return std::min(stored + 1, GetMaxLevel());
}

vexa::HourlybonusConfig HourlyBonusManager::GetOneTaskCfg(int id) const {
    if (_game_config && _game_config->HourlybonusConfigList)
        for (const vexa::HourlybonusConfig& row : *_game_config->HourlybonusConfigList)
            if (row.Id == id) return row;
    return {};
}

std::int64_t HourlyBonusManager::GetHourlyBonusTime() const {
    return _storage ? _storage->HourlyBonusTime() : 0;
}

std::int64_t HourlyBonusManager::GetRefreshTime() const {
    // A collect time of 10,000 at a clock of 4,000 leaves 6,000. An unset time of 0 gives a
    // negative result, so the first batch is ready at once.
    return GetHourlyBonusTime() - static_cast<std::int64_t>(platform::UtcNowMs());
}

bool HourlyBonusManager::GetReward(bool use_diamond) {
    // A paid collect skips the timer check, and nothing is charged here, so the caller must have
    // taken the diamonds already.
    if (GetRefreshTime() > 0 && !use_diamond) return false;
    vexa::AnalyticsEvents::AddGameEvent(use_diamond ? vexa::GameEventBI::GAME_EVENT_CANDYMAKER_CLAIM_NOW
                                                    : vexa::GameEventBI::GAME_EVENT_CANDYMAKER_CLAIM,
                                        /*is_auto=*/false);
    const vexa::HourlybonusConfig row = CurrentConfig();
    if (ZarnCurrencyManager* wallet = Wallet())
        wallet->AddBoostCount(BoostType::SmallFood,
                              vexa::ItemChangeParam(vexa::ItemReason::REASON_HOURLY_BONUS), row.ProduceCount,
                              GetWay::Free);
    else
        error("GetReward: no wallet; {0} candies are not granted", row.ProduceCount);
    // In 64 bits: an interval of more than 596 hours overflows a 32-bit product of milliseconds.
    const std::int64_t next = static_cast<std::int64_t>(platform::UtcNowMs()) +
                              static_cast<std::int64_t>(row.RefreshInterval) * HourMs;
    // Counted from now and not from the old collect time, so coming back late does not pile up
    // batches. An interval of 2 hours adds 7,200,000 ms.
    if (_storage) _storage->SetHourlyBonusTime(next);
    return true;
}

bool HourlyBonusManager::UpLevel() {
    ZarnCurrencyManager* wallet = Wallet();
    if (!wallet) return false;
    const int level = GetHourlyBonusLevel();
    // The price sits in the row of the level being bought: going from level 1 to 2 costs what row
    // 2 says. The analytics parameter carries the level before the raise.
    const int price = GetNextLevelConfig().CostDiamond;
    if (!wallet->CostDiamond(price, vexa::ItemChangeParam(vexa::ItemReason::REASON_UPGRADE_CANDY, level),
                             true))
        return false;
    // Written only after the payment went through, so a refusal leaves the level as it was.
    if (_storage) _storage->SetHourlyBonusLevel(_storage->HourlyBonusLevel() + 1);
    return true;
}

int HourlyBonusManager::GetItNowDiamondNumber(std::int64_t milliseconds) const {
    // Less than a full second costs nothing. Longer waits are priced in whole seconds, rounded
    // down: 90,500 ms counts as 90.
    if (milliseconds < 1000) return 0;
    const std::int64_t seconds = milliseconds / 1000;
    if (_game_config && _game_config->HourlybonuspriceConfigList)
        for (const vexa::HourlybonuspriceConfig& band : *_game_config->HourlybonuspriceConfigList) {
            // The first band in table order that contains the wait decides the price; later bands
            // are not consulted, even when that band's price cannot be read.
            if (!vexa::ConfigExtension::IsInterval(band, seconds)) continue;
            int price = 0;
            if (vexa::ConfigExtension::GetPrice(band, seconds, price)) return price;
            error("GetItNowDiamondNumber: the price band {0} does not read as a price", band.Id);
            return NoPrice;
        }
    return NoPrice;
}

void HourlyBonusManager::DebugForwardHourlyBonusTime() {
    if (!_storage) return;
    // Puts the collect time one full interval in the past, so GetRefreshTime turns negative and a
    // free collect is accepted at once.
    _storage->SetHourlyBonusTime(static_cast<std::int64_t>(platform::UtcNowMs()) -
                                 static_cast<std::int64_t>(CurrentConfig().RefreshInterval) * HourMs);
}

}  // namespace game
