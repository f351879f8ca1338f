/*
 * Keeps the tile match's progress in the save records, answers questions about levels and prices
 * from the config tables, draws rewards and lays out boards. Initialisation finds the tables, then
 * the records, and only then offers the manager as a service and adds its lobby entry. A storage
 * reset fetches the records again and rebuilds the random sequence from them. Without a record,
 * setters do nothing and getters return fixed defaults.
 */
#include "game/features/minigames/tile_match_manager.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "game/features/minigames/minigame_hud.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"

namespace game {

TileMatchManager::TileMatchManager() = default;
TileMatchManager::~TileMatchManager() { disconnect_reset(); }

engine::Task TileMatchManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init TileMatchManager");
    // The tables the progression reads, which are the framework's unless it was given its own.
    const ZarnManager* zarn = Zarn();
    if (zarn) _game_config = zarn->GameConfigGroup();
    vexa::ConfigManager* configs = zarn ? zarn->ConfigManager() : nullptr;
    if (!configs && Framework()) configs = Framework()->ConfigManager();
    _tilematch_config = configs ? configs->SingleConfigGroup<vexa::TilematchConfigGroup>() : nullptr;
    if (!_tilematch_config) error("on_init: no tile-match tables; the tile match has no level");
    if (!_game_config && configs) _game_config = configs->SingleConfigGroup<vexa::GameConfigGroup>();
    if (vexa::StorageManager* storage = storage_manager()) {
        _reset_owner = storage;
        // The owner is kept beside the id, since the connection can only be undone on the storage
        // that made it.
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // Run once by hand, since the callback reports only later resets. It comes before the
    // installation, so whoever finds the service finds it with its records loaded.
    on_reset_storage();
    _self_installation = Services().Install<TileMatchManager>(*this);
    _hud = std::make_unique<TileMatchHud>(*this);
    if (LobbyHudFeatureRegistry* hud = Services().Find<LobbyHudFeatureRegistry>())
        _hud_entry = hud->Add(LobbyFeature::TileMatch, *_hud);
    co_return;
}

engine::Task TileMatchManager::on_cleanup() {
    disconnect_reset();
    _hud_entry.Remove();
    _self_installation.Remove();
    co_return;
}

// Called from both cleanup and the destructor. The second call finds no owner and does nothing, as
// does a call after the storage itself has gone.
void TileMatchManager::disconnect_reset() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
}

vexa::StorageManager* TileMatchManager::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}

ZarnManager* TileMatchManager::Zarn() const { return Services().Find<ZarnManager>(); }

ZarnCurrencyManager* TileMatchManager::Wallet() const {
    const ZarnManager* zarn = Zarn();
    return zarn ? zarn->Currency() : nullptr;
}

void TileMatchManager::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    _common_storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    if (!_storage) error("on_reset_storage: no save record; the tile match keeps nothing");
    rebuild_random();
}

// A seed of -1 means the record has none yet. The current second is then used and stored, so later
// rebuilds start from the same seed.
void TileMatchManager::rebuild_random() {
    _random.reset();
    if (!_storage) return;
    // Each record carries its own seed and count: after a reset the sequence is the new record's,
    // never the old seed continued at the new record's count.
    if (_storage->TileMatchLevelRewardRandomSeed() == -1)
        _storage->SetTileMatchLevelRewardRandomSeed(vexa::Utils::CurrentSecondTimestamp());
    _random.emplace(_storage->TileMatchLevelRewardRandomSeed(), _storage->TileMatchLevelRewardRandomTimes());
}

bool TileMatchManager::HasFreeTimes() const { return _storage && !_storage->TileMatchFreeToPlayTried(); }

void TileMatchManager::SetRetryFreeTimeConsumed() {
    if (_storage) _storage->SetTileMatchFreeToPlayTried(true);
}

void TileMatchManager::SetLastPlayedLevel(int level) {
    if (_storage) _storage->SetTileMatchLastPlayLevel(level);
}

int TileMatchManager::GetLastPlayedLevel() const { return _storage ? _storage->TileMatchLastPlayLevel() : 1; }

float TileMatchManager::GetTileMatchTickLeft() const {
    // The same value a record holds when no game is in progress, so a missing record never looks
    // like a game to resume.
    return _storage ? _storage->TileMatchTickLeft() : -1.f;
}

void TileMatchManager::SetTileMatchTimeLeft(float seconds) {
    if (_storage) _storage->SetTileMatchTickLeft(seconds);
}

int TileMatchManager::GetRetryTimes() const { return _storage ? _storage->TileMatchLevelRetryTimes() : 0; }

void TileMatchManager::IncreaseRetryTimes() {
    if (_storage) _storage->SetTileMatchLevelRetryTimes(_storage->TileMatchLevelRetryTimes() + 1);
}

void TileMatchManager::ResetRetryTimes() {
    if (_storage) _storage->SetTileMatchLevelRetryTimes(0);
}

// Only the first row counts. The pointer leads into the table and must not outlive it.
const vexa::TilematchMetaDataConfig* TileMatchManager::meta() const {
    if (!_tilematch_config || !_tilematch_config->TilematchMetaDataConfigList ||
        _tilematch_config->TilematchMetaDataConfigList->empty())
        return nullptr;
    return &_tilematch_config->TilematchMetaDataConfigList->front();
}

int TileMatchManager::GetMaxRetryTimes() const {
    const vexa::TilematchMetaDataConfig* row = meta();
    return row ? row->MaxRetryTimes : 0;
}

int TileMatchManager::GetRetryDiamondCost() const {
    const vexa::TilematchMetaDataConfig* row = meta();
    if (!row || row->RetryDiamondCost.empty()) {
        vexa::Logger::Error("TileMatchManager: no continue prices; a paid continue cannot be paid");
        return 0;
    }
    const int r = GetRetryTimes();
    // With prices {10, 20, 30} and a limit of 3, counts 0, 1 and 2 cost 10, 20 and 30. Count 3 is
    // past the list and costs the last price, 30, as does any count beyond the limit.
    if (r < 0 || r > row->MaxRetryTimes || r >= static_cast<int>(row->RetryDiamondCost.size()))
        return row->RetryDiamondCost.back();
    return row->RetryDiamondCost[static_cast<size_t>(r)];
}

int TileMatchManager::GetRetryTickAdvanceInSeconds() const {
    const vexa::TilematchMetaDataConfig* row = meta();
    return row ? row->RetryTickAdvance : 0;
}

void TileMatchManager::SetRandomTimes(int times) {
    if (_storage) _storage->SetTileMatchLevelRewardRandomTimes(times);
}

// Levels beyond the table repeat its last row: with ids 1 to 3, level 5 gets the row of level 3.
// The last row is the last in the list, not the one with the highest id, and the returned `Id` is
// that row's own.
std::optional<vexa::TilematchConfig> TileMatchManager::GetLevelConfig(int level) const {
    if (!_tilematch_config || !_tilematch_config->TilematchConfigList ||
        _tilematch_config->TilematchConfigList->empty())
        return std::nullopt;
    const std::vector<vexa::TilematchConfig>& rows = *_tilematch_config->TilematchConfigList;
    for (const vexa::TilematchConfig& row : rows)
        if (row.Id == level) return row;
    vexa::Logger::Log("can't find level = {0}, using the last config.", level);
    return rows.back();
}

int TileMatchManager::GetCoinCost() const {
    // One price buys the whole game, so it is read from level 1 whatever level is being played.
    const std::optional<vexa::TilematchConfig> row = GetLevelConfig(1);
    return row ? row->CoinCost : 0;
}

const vexa::RewardsConfig* TileMatchManager::find_reward(int id) const {
    if (!_game_config || !_game_config->RewardsConfigList) return nullptr;
    for (const vexa::RewardsConfig& row : *_game_config->RewardsConfigList)
        if (row.Id == id) return &row;
    return nullptr;
}

// Draws one reward for each level from 1 up to `level`, so reaching level 3 pays up to three. A
// level of 0 or less gives an empty list.
std::vector<RewardData> TileMatchManager::GenerateLevelReward(int level) {
    std::vector<RewardData> rewards;
    for (int l = 1; l <= level; ++l) {
        const std::optional<vexa::TilematchConfig> row = GetLevelConfig(l);
        if (!row) break;
        // The three lists run in parallel, so only the part they share is usable: 4 ids, 3 counts
        // and 4 weights leave 3 choices.
        const size_t m = std::min(
            {row->RandomRewardList.size(), row->RandomRewardCountList.size(), row->RewardProb.size()});
        int i = _random ? _random->SelectIndex(row->RewardProb) : -1;
        if (m == 0) {
            vexa::Logger::Error("TileMatchManager: level {0} has no reward to give", row->Id);
            continue;
        }
        // No generator, or a draw outside the shared part, falls back to its last entry: with 3
        // choices, both -1 and 3 become 2.
        if (i < 0 || i >= static_cast<int>(m)) i = static_cast<int>(m) - 1;
        // An id without a row in the rewards table still adds an entry, with a default `Config`
        // and the count filled in.
        RewardData reward;
        if (const vexa::RewardsConfig* config = find_reward(row->RandomRewardList[static_cast<size_t>(i)]))
            reward.Config = *config;
        reward.Count = row->RandomRewardCountList[static_cast<size_t>(i)];
        rewards.push_back(std::move(reward));
    }
    // Saves the progress of the sequence once all levels are drawn; otherwise a restart would hand
    // out the same draws again.
    SetRandomTimes(RandomTimes());
    return rewards;
}

// Reads as unused when there is no record, whereas `HasFreeTimes` then denies the free continue.
bool TileMatchManager::IsFreeFirstUsed() const {
    return _common_storage && _common_storage->TileMatchFreeFirst();
}

void TileMatchManager::SetFreeFirstUsed() {
    if (_common_storage) _common_storage->SetTileMatchFreeFirst(true);
}

// The accepted widths are all odd, which leaves one centre tile for the gift and an even number
// around it. A width of 4, for instance, is logged and played as 3.
int TileMatchManager::BoardWidth(int grid_width) {
    if (grid_width == 3 || grid_width == 5 || grid_width == 7) return grid_width;
    vexa::Logger::Error("TileMatchManager: a board {0} tiles wide has no layout; it is played 3 wide",
                        grid_width);
    return 3;
}

std::vector<TileMatchGridData> TileMatchManager::BuildBoard(int grid_width, GameRandom& random) {
    const int n = BoardWidth(grid_width);
    // For a width of 5 this is (25 - 1) / 2 = 12 pairs. Kinds run from 1 to 9 and start over, so
    // pairs 10 to 12 are of kinds 1 to 3 again.
    const int pairs = (n * n - 1) / 2;
    std::vector<TileMatchGridData> tiles;
    tiles.reserve(static_cast<size_t>(n * n));
    for (int c = 0; c < pairs; ++c)
        for (int twice = 0; twice < 2; ++twice) tiles.emplace_back(c % 9 + 1, false);
    // Shuffles from the back, swapping each last open place with a random one at or before it. `j`
    // has to stay below `k`, so the upper bound of `Range` must be exclusive.
    for (int k = static_cast<int>(tiles.size()); k >= 2; --k) {
        const int j = random.Range(0, k);
        std::swap(tiles[static_cast<size_t>(j)], tiles[static_cast<size_t>(k - 1)]);
    }
    // Inserted after the shuffle so that it stays in the centre: with 12 pairs it lands at index
    // 12, row 2 and column 2 counted from 0.
    tiles.insert(tiles.begin() + pairs, TileMatchGridData(0, true));
    // Numbered last, because the shuffle and the insertion both move tiles and an id has to equal
    // the final position.
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i].SetId(static_cast<int>(i));
    return tiles;
}

}  // namespace game
