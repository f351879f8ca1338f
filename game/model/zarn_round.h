#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "game/model/zarn_level.h"

namespace game {

class ZarnRestaurant;
class ZarnSublevel;
struct ZarnWorldAboutData;

enum class RoundState { Hidden = 0, Locked = 1, Unlocked = 2 };

// A run of consecutive levels of one restaurant that is unlocked as a whole with keys.
class ZarnRound {
public:
    ZarnRound(ZarnRestaurant& restaurant, vexa::RoundsConfig config);
    ZarnRound(const ZarnRound&) = delete;
    ZarnRound& operator=(const ZarnRound&) = delete;

    ZarnRestaurant& Restaurant() const { return *_restaurant; }
    const vexa::RoundsConfig& Config() const { return _config; }
    RoundState State() const { return _state; }
    std::int32_t StartLevelID() const { return _start_level_id; }
    std::int32_t EndLevelID() const { return _end_level_id; }
    std::int32_t StartLevelIndex() const { return _start_level_index; }
    std::int32_t LevelCount() const { return _level_count; }
    std::int32_t TotalKeyUnlockCost() const { return _total_key_unlock_cost; }
    const std::vector<ZarnLevel*>& LevelList() const { return _level_list; }
    // Whether `LevelRegion` held two integers; a round that failed holds no levels.
    bool HasValidRegion() const { return _region_valid; }

    // Builds the levels from the restaurant's map table (once; a second call does nothing).
    void LoadMapConfig(const vexa::MapconfigConfigGroup& map_config);
    void InitWorldAbout(ZarnWorldAboutData& data);
    void RefreshStorage();
    // The `UnlockFragmentCount` of the round before this one in its world; 0 for the first.
    std::int32_t GetUnlockKeyCost() const;
    bool TryGetSublevel(int level_id, ZarnSublevel*& sublevel) const;

    ZarnLevel* FindNewestUnlockLevel() const;
    ZarnLevel* FindCurrentProduceKeyLevel() const;
    ZarnLevel* FindNextProduceKeyLevel() const;
    ZarnLevel* FindNonePlayLevel() const;
    ZarnLevel* FindReunlockLevel() const;
    // The first level when the round is Locked and that level is a key box; else null.
    ZarnLevel* FindKeyBoxLevel() const;

private:
    ZarnRestaurant* _restaurant;
    vexa::RoundsConfig _config;
    RoundState _state = RoundState::Hidden;
    std::int32_t _start_level_id = 0;
    std::int32_t _end_level_id = 0;
    std::int32_t _start_level_index = 0;
    std::int32_t _level_count = 0;
    std::int32_t _total_key_unlock_cost = 0;
    bool _region_valid = false;
    bool _loaded = false;
    std::vector<ZarnLevel*> _level_list;
    std::vector<std::unique_ptr<ZarnLevel>> _levels;
};

}  // namespace game
