#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/tilematch_config_group.h"
#include "framework/subsystem_container.h"
#include "game/features/minigames/subtractive_random.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/model/reward_data.h"

namespace vexa {
class CommonStorage;
class CookStorage;
class StorageManager;
}  // namespace vexa

namespace game {

class GameRandom;
class TileMatchHud;
class ZarnCurrencyManager;
class ZarnManager;

// One tile of a tile-match board: its picture kind (1 to 9, 0 for the gift), its place on the board
// and whether it was matched away.
class TileMatchGridData {
public:
    TileMatchGridData(int index, bool isReward) : Index(index), IsReward(isReward) {}

    // Another tile of the same kind: any two tiles of one kind match.
    bool IsSame(const TileMatchGridData& other) const {
        return _match_id != other._match_id && Index == other.Index;
    }
    void SetId(int id) { _match_id = id; }
    int GetId() const { return _match_id; }
    void SetEliminated() { _eliminated = true; }
    bool IsEliminated() const { return _eliminated; }

    int Index;
    bool IsReward;

private:
    int _match_id = -1;  // row x n + column once placed
    bool _eliminated = false;
};

// The tile match's rules and saved state: the level rows, the price of a game and of a continue,
// the saved game in progress, and the rewards drawn from a saved sequence, so a restart never
// rolls a game's rewards again. The game itself runs in the tile-match window.
class TileMatchManager : public vexa::Subsystem {
public:
    TileMatchManager();
    ~TileMatchManager() override;
    TileMatchManager(const TileMatchManager&) = delete;
    TileMatchManager& operator=(const TileMatchManager&) = delete;

    // The one free continue of a player's life is still there.
    bool HasFreeTimes() const;
    void SetRetryFreeTimeConsumed();
    void SetLastPlayedLevel(int level);
    int GetLastPlayedLevel() const;
    void ResetLastPlayedLevel() { SetLastPlayedLevel(1); }
    float GetTileMatchTickLeft() const;
    void SetTileMatchTimeLeft(float seconds);
    // A game was left running: its seconds left are saved.
    bool HasUnfinishedGame() const { return GetTileMatchTickLeft() > 0.f; }
    // The continues taken in the current game, the free one included.
    int GetRetryTimes() const;
    void IncreaseRetryTimes();
    void ResetRetryTimes();
    bool HasTileMatchLevelRetryTimesLeft() const { return GetRetryTimes() < GetMaxRetryTimes(); }
    int GetMaxRetryTimes() const;
    // The diamonds of the next paid continue: the price list's entry for the continues taken, its
    // last entry beyond the list or past the limit; 0 without a price list.
    int GetRetryDiamondCost() const;
    int GetRetryTickAdvanceInSeconds() const;
    void SetRandomTimes(int times);
    // The level's row; the last row when the table has none for it (logged); none for an empty table.
    std::optional<vexa::TilematchConfig> GetLevelConfig(int level) const;
    // The coin price of a game: level 1's.
    int GetCoinCost() const;
    // One reward for every level from 1 to `level`, each drawn from the saved sequence.
    std::vector<RewardData> GenerateLevelReward(int level);

    // The free first game of the account has been played.
    bool IsFreeFirstUsed() const;
    void SetFreeFirstUsed();

    // The draws taken from the reward sequence.
    int RandomTimes() const { return _random ? _random->GetTimes() : 0; }
    int RandomSeed() const { return _random ? _random->Seed() : -1; }

    ZarnManager* Zarn() const;
    ZarnCurrencyManager* Wallet() const;
    const vexa::GameConfigGroup* GameConfig() const { return _game_config; }

    // A new board for a level of side `grid_width`: (n x n - 1) / 2 pairs of kinds 1 to 9 over and
    // over, shuffled by `random`, with the gift in the centre. A side other than 3, 5 or 7 is played
    // as 3 (logged): the views lay out only those.
    static std::vector<TileMatchGridData> BuildBoard(int grid_width, GameRandom& random);
    static int BoardWidth(int grid_width);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    void on_reset_storage();
    void disconnect_reset();
    void rebuild_random();
    const vexa::TilematchMetaDataConfig* meta() const;
    const vexa::RewardsConfig* find_reward(int id) const;
    vexa::StorageManager* storage_manager() const;

    const vexa::TilematchConfigGroup* _tilematch_config = nullptr;
    const vexa::GameConfigGroup* _game_config = nullptr;
    std::shared_ptr<vexa::CookStorage> _storage;
    std::shared_ptr<vexa::CommonStorage> _common_storage;
    std::optional<StateRandom> _random;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    std::unique_ptr<TileMatchHud> _hud;
    vexa::ServiceRegistry::Installation _self_installation;
    LobbyHudFeatureRegistry::Registration _hud_entry;
};

}  // namespace game
