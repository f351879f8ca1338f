/*
 * Runs the coin-spin wheels: it builds them from the config tables, takes payment for a spin,
 * draws a cell by weight and grants the cell's rewards to the wallet. The random sequence is kept
 * in the save record as a seed and a count of draws, so a restart continues where the player left
 * off. The manager owns the wheels and the record, and the wheels and cells reach the tables,
 * wallet and record through it. The record has to be in place before the wheels are built, and
 * when it is replaced each wheel rebuilds its generator.
 */
#include "game/features/minigames/coin_spin_manager.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/config/config_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "game/features/minigames/minigame_hud.h"
#include "game/model/currency_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "platform/clock.h"

namespace game {

namespace {

// Milliseconds from 0001-01-01 to 1970-01-01, and 100-nanosecond ticks per millisecond.
constexpr std::int64_t kEpochOffsetMs = 62'135'596'800'000;
constexpr std::int64_t kTicksPerMs = 10'000;

}  // namespace

// ---- a cell ----

CoinSpinWheelCell::CoinSpinWheelCell(CoinSpinWheel& wheel, int index,
                                     std::optional<vexa::CoinspinrewardboxConfig> config, int weight)
    : _wheel(&wheel), _index(index), _config(std::move(config)), _weight(weight) {}

// Makes the cell's rewards anew, keeps them as the last list and returns a copy. A cell without a
// box gives an empty list, as does an unknown type. A box of the weighted type takes one draw from
// the wheel's saved sequence per call, so an extra call shifts the results of later spins.
std::vector<RewardData> CoinSpinWheelCell::GenerateReward() {
    _last_generate_reward_list.clear();
    if (!_config) return _last_generate_reward_list;
    const std::vector<vexa::IntV3>& rewards = _config->Reward;
    auto add = [this](const vexa::IntV3& entry) {
        RewardData reward;
        // An id without a row still adds an entry with its count, but its config stays unset.
        if (const vexa::RewardsConfig* row = _wheel->Manager().FindReward(entry.V1)) reward.Config = *row;
        reward.Count = entry.V2;
        _last_generate_reward_list.push_back(std::move(reward));
    };
    switch (_config->Type) {
        case static_cast<int>(CoinSpinRewardType::Reward):
            if (rewards.empty()) {
                vexa::Logger::Error("CoinSpinWheelCell: the reward box {0} has no reward", _config->Id);
                break;
            }
            // This type grants the first entry; further ones in the row are ignored.
            add(rewards.front());
            break;
        case static_cast<int>(CoinSpinRewardType::WeightRandomOne): {
            // The third value of an entry is its weight, the first two its reward id and count.
            const int picked =
                _wheel->RandomIndex(rewards, [](const vexa::IntV3& entry) { return entry.V3; });
            if (picked >= 0) add(rewards[static_cast<size_t>(picked)]);
            break;
        }
        case static_cast<int>(CoinSpinRewardType::All):
            for (const vexa::IntV3& entry : rewards) add(entry);
            break;
        default:
            break;
    }
    return _last_generate_reward_list;
}

// ---- a wheel ----

CoinSpinWheel::CoinSpinWheel(int index, vexa::CoinspinConfig config, CoinSpinManager& coin_spin_manager)
    : _index(index), _config(std::move(config)), _manager(&coin_spin_manager), _random(0) {
    const vexa::CoinspinConfigGroup* tables = _manager->CoinspinConfigGroup();
    // Reserved up front so that adding cells does not move those already built.
    _cell_list.reserve(_config.RewardItem.size());
    for (size_t i = 0; i < _config.RewardItem.size(); ++i) {
        const vexa::IntV2& item = _config.RewardItem[i];
        std::optional<vexa::CoinspinrewardboxConfig> box;
        if (tables && tables->CoinspinrewardboxConfigList)
            for (const vexa::CoinspinrewardboxConfig& row : *tables->CoinspinrewardboxConfigList)
                if (row.Id == item.V1) {
                    box = row;
                    break;
                }
        if (!box)
            vexa::Logger::Error(
                "CoinSpinWheel: wheel {0} names the reward box {1}, which the table lacks; "
                "its cell grants nothing",
                _index, item.V1);
        _cell_list.emplace_back(*this, static_cast<int>(i), std::move(box), item.V2);
    }
    // Reads the manager's save record, so the manager must have it before it builds a wheel.
    RebuildRandom();
}

// Brings the generator to the point the record describes: seeds it, then throws away as many
// numbers as were drawn before. With a saved count of 12, the next draw is the 13th of that seed.
// Without a record the generator stays as it was.
void CoinSpinWheel::RebuildRandom() {
    vexa::CookStorage* storage = _manager->Storage();
    if (!storage) return;
    // The first wheel built chooses the seed; the others find it set.
    if (storage->CoinSpinSeed() == 0) storage->SetCoinSpinSeed(CoinSpinManager::NewSeed());
    _random = SubtractiveRandom(storage->CoinSpinSeed());
    for (std::int32_t i = 0; i < storage->CoinSpinRandomTimes(); ++i) _random.Next();
}

// The price depends on the spins made since the last reset and stays at the last entry once the
// list runs out. With prices 0, 100, 200, one spin made gives 100 and seven give 200; an empty
// list gives 0.
int CoinSpinWheel::CurrentPrice() const {
    const std::vector<int>& prices = _config.PriceList;
    if (prices.empty()) return 0;
    const int times = SpinTimes();
    return times >= 0 && times < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(times)]
                                                                 : prices.back();
}

int CoinSpinWheel::SpinTimes() const {
    const vexa::CookStorage* storage = _manager->Storage();
    return storage ? storage->CoinSpinTimes() : 0;
}

bool CoinSpinWheel::hasSpinedLifeTime() const {
    const vexa::CookStorage* storage = _manager->Storage();
    return storage && storage->HasSpinedInLifeTime();
}

void CoinSpinWheel::SetSpinedLifeTime() {
    if (vexa::CookStorage* storage = _manager->Storage()) storage->SetHasSpinedInLifeTime(true);
}

// Returns false when the wheel has no cell or a coin spin cannot be paid. The cell comes back as a
// pointer into the wheel's own list, so it lasts no longer than the wheel's cells do. The
// once-in-a-lifetime flag is not set here; that takes a separate call.
bool CoinSpinWheel::Spin(CoinSpinWheelCell*& cell, SpinType spin_type) {
    cell = nullptr;
    if (_cell_list.empty()) {
        vexa::Logger::Error("CoinSpinWheel: wheel {0} has no cell to spin to", _index);
        return false;
    }
    ZarnCurrencyManager* wallet = _manager->Wallet();
    const vexa::ItemChangeParam reason(vexa::ItemReason::REASON_COINSPIN);
    if (spin_type == SpinType::Coin) {
        // Payment comes before any draw, so a refused spin leaves the random sequence and the spin
        // count untouched.
        if (!wallet || !wallet->CostCoin(CurrentPrice(), reason, /*notify=*/true)) return false;
    } else if (spin_type == SpinType::Ads) {
        // The whole balance goes; the spin goes on even when there was nothing to spend.
        if (wallet && wallet->Coin() > 0) wallet->CostCoin(wallet->Coin(), reason, /*notify=*/true);
    }
    // A once-in-a-lifetime spin is not counted, so it does not move the player on to the next
    // price.
    GenerateReward(cell, spin_type, /*increaseTime=*/spin_type != SpinType::OnceInLifeTime);
    return true;
}

void CoinSpinWheel::GenerateReward(CoinSpinWheelCell*& cell, SpinType spin_type, bool increaseTime) {
    const int index = RandomIndex(_cell_list, [](const CoinSpinWheelCell& c) { return c.Weight(); });
    cell = index >= 0 ? &_cell_list[static_cast<size_t>(index)] : nullptr;
    if (!cell) return;
    // The rewards are made twice and the first list is dropped: a weighted box thus takes two draws
    // besides the cell's, and the saved sequences of existing players follow that count.
    cell->GenerateReward();
    // This second list is the one granted. For a weighted box the saved draw count has now gone up
    // by 3: one for the cell and two for the lists.
    const std::vector<RewardData> rewards = cell->GenerateReward();
    // A test spin ends here, with no event, no grant and no spin counted, yet its draws have
    // already been added to the saved count.
    if (spin_type == SpinType::Test) return;
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_COINSPIN_PLAY, /*is_auto=*/false,
                                        SpinTypeName(spin_type));
    if (ZarnCurrencyManager* wallet = _manager->Wallet())
        wallet->AddRewardList(rewards, vexa::ItemChangeParam(vexa::ItemReason::REASON_COINSPIN),
                              GetWay::Free);
    else
        vexa::Logger::Error("CoinSpinWheel: no wallet; the rewards of cell {0} are not granted",
                            cell->Index());
    if (increaseTime)
        if (vexa::CookStorage* storage = _manager->Storage())
            storage->SetCoinSpinTimes(storage->CoinSpinTimes() + 1);
}

// Draws r from 0 up to the sum of the weights and walks the entries, taking each weight off r
// until one covers it. With weights 3 and 7 and r = 4, the first does not cover 4 and leaves 1,
// which the second covers, so the result is 1. An empty list gives -1 and takes no draw.
int CoinSpinWheel::random_index(std::span<const int> weights) {
    if (weights.empty()) return -1;
    // A negative weight (a table fault) counts as 0, so the walk always ends on an entry.
    std::int64_t sum = 0;
    for (int w : weights) sum += std::max(w, 0);
    // Summed in 64 bits and capped, so that large weights cannot overflow the 32-bit bound of the
    // generator.
    const std::int64_t max_value = std::min<std::int64_t>(sum + 1, std::numeric_limits<std::int32_t>::max());
    std::int64_t r = _random.Next(0, static_cast<std::int32_t>(max_value));
    // Each draw is counted in the record; a draw left out here would make the rebuilt sequence
    // differ from the one the player had.
    if (vexa::CookStorage* storage = _manager->Storage())
        storage->SetCoinSpinRandomTimes(storage->CoinSpinRandomTimes() + 1);
    for (size_t i = 0; i < weights.size(); ++i) {
        const int w = std::max(weights[i], 0);
        if (w >= r) return static_cast<int>(i);
        r -= w;
    }
    return -1;
}

// These names go out with the play event, so changing one changes what analytics receives.
std::string_view CoinSpinWheel::SpinTypeName(SpinType spin_type) {
    switch (spin_type) {
        case SpinType::OnceInLifeTime:
            return "OnceInLifeTime";
        case SpinType::Coin:
            return "Coin";
        case SpinType::Free:
            return "Free";
        case SpinType::Ads:
            return "Ads";
        case SpinType::Test:
            return "Test";
    }
    return "Coin";
}

// ---- the manager ----

CoinSpinManager::CoinSpinManager() = default;
CoinSpinManager::~CoinSpinManager() { disconnect_reset(); }

// Takes the local time in 100-nanosecond ticks since year 1 and keeps the low 32 bits, so the seed
// may be negative.
std::int32_t CoinSpinManager::NewSeed() {
    const std::uint64_t utc = platform::UtcNowMs();
    const std::int64_t local_ms =
        static_cast<std::int64_t>(utc) + platform::CurrentClock().LocalOffsetMs(utc) + kEpochOffsetMs;
    const auto ticks = static_cast<std::uint64_t>(local_ms) * static_cast<std::uint64_t>(kTicksPerMs);
    const auto seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks));
    // 0 means "no seed yet" in the record, so a seed that comes out as 0 is replaced by 1;
    // otherwise the next rebuild would choose another.
    return seed != 0 ? seed : 1;
}

// Tables come first, then the save record, then the wheels, which need both. The manager is
// offered to other services and the HUD once the wheels stand. Missing tables or a missing record
// are logged and do not stop the start.
engine::Task CoinSpinManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init CoinSpinManager");
    // The tables the progression reads, which are the framework's unless it was given its own.
    const ZarnManager* zarn = Zarn();
    if (zarn) _game_config = zarn->GameConfigGroup();
    vexa::ConfigManager* configs = zarn ? zarn->ConfigManager() : nullptr;
    if (!configs && Framework()) configs = Framework()->ConfigManager();
    // Used when the progression is absent or has no tables of its own to share.
    if (!_game_config && configs) _game_config = configs->SingleConfigGroup<vexa::GameConfigGroup>();
    _coinspin_config = configs ? configs->SingleConfigGroup<vexa::CoinspinConfigGroup>() : nullptr;
    if (!_coinspin_config) error("on_init: no coin-spin tables; the coin spin has no wheel");
    if (vexa::StorageManager* storage = storage_manager()) {
        _storage = storage->Storage<vexa::CookStorage>();
        _reset_owner = storage;
        // The connection id and its owner are kept together, as both are needed to disconnect.
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    if (!_storage) error("on_init: no save record; the coin spin keeps nothing");
    build_wheels();
    _self_installation = Services().Install<CoinSpinManager>(*this);
    _hud = std::make_unique<CoinSpinHud>(*this);
    _fly_installation = Services().Install<CoinSpinFlyTargets>(*_hud);
    if (LobbyHudFeatureRegistry* hud = Services().Find<LobbyHudFeatureRegistry>())
        _hud_entry = hud->Add(LobbyFeature::CoinSpin, *_hud);
    co_return;
}

// The reset callback goes first, then the HUD entry and the installations, in the reverse order of
// their setup.
engine::Task CoinSpinManager::on_cleanup() {
    disconnect_reset();
    _hud_entry.Remove();
    _fly_installation.Remove();
    _self_installation.Remove();
    co_return;
}

void CoinSpinManager::disconnect_reset() {
    // Clearing the owner afterwards makes a second call harmless, which matters because both the
    // cleanup and the destructor come through here.
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
}

vexa::StorageManager* CoinSpinManager::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}

ZarnManager* CoinSpinManager::Zarn() const { return Services().Find<ZarnManager>(); }

ZarnCurrencyManager* CoinSpinManager::Wallet() const {
    const ZarnManager* zarn = Zarn();
    return zarn ? zarn->Currency() : nullptr;
}

// Returns the first row with the id, as a pointer into the loaded table, or null when the table or
// the row is missing. The caller here copies the row.
const vexa::RewardsConfig* CoinSpinManager::FindReward(int id) const {
    if (!_game_config || !_game_config->RewardsConfigList) return nullptr;
    for (const vexa::RewardsConfig& row : *_game_config->RewardsConfigList)
        if (row.Id == id) return &row;
    return nullptr;
}

void CoinSpinManager::build_wheels() {
    // Wheels are held by pointer because their cells store the wheel's address, which must not
    // change as the list grows.
    _wheel_list.clear();
    if (!_coinspin_config || !_coinspin_config->CoinspinConfigList) return;
    const std::vector<vexa::CoinspinConfig>& rows = *_coinspin_config->CoinspinConfigList;
    for (size_t i = 0; i < rows.size(); ++i)
        _wheel_list.push_back(std::make_unique<CoinSpinWheel>(static_cast<int>(i), rows[i], *this));
}

// Switches to the record that replaced the old one. The wheels and their cells stay, so pointers
// to them remain valid.
void CoinSpinManager::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    if (!_storage) {
        error("on_reset_storage: no save record; the coin spin keeps nothing");
        return;
    }
    // The new record carries its own seed and count (a new one none yet): the wheels continue its
    // sequence, never the old seed's at the new record's count.
    for (const std::unique_ptr<CoinSpinWheel>& wheel : _wheel_list) wheel->RebuildRandom();
}

// Sets the spin count back once the period has passed since the last reset, and tells whether it
// did. A difference of exactly the period already counts as passed.
bool CoinSpinManager::CheckResetSpinTimes() {
    if (!_storage) return false;
    // Unsigned: a clock set back before the stored time wraps to a huge difference and resets too.
    if (platform::UtcNowMs() - _storage->CoinSpinLstResetTimestamp() < ResetPeriodMs) return false;
    ResetSpinTimes();
    return true;
}

// The price starts again from the first entry. The seed and the draw count are left alone, so the
// random sequence runs on across resets.
void CoinSpinManager::ResetSpinTimes() {
    if (!_storage) return;
    _storage->SetCoinSpinTimes(0);
    _storage->SetCoinSpinLstResetTimestamp(platform::UtcNowMs());
}

std::uint64_t CoinSpinManager::CalculateRemainingResetMillisecond() const {
    const std::uint64_t last = _storage ? _storage->CoinSpinLstResetTimestamp() : 0;
    return ResetPeriodMs + last - platform::UtcNowMs();
}

}  // namespace game
