#pragma once
#include <cstdint>
#include <string>

#include "framework/gamedata/mapconfig_config_group.h"
#include "game/model/currency_types.h"
#include "game/model/level_types.h"

namespace game {

class ZarnLevel;
class ZarnRestaurant;
class ZarnManager;

enum class SublevelState { Locked = 0, Current = 1, Completed = 2 };

// Level ids: restaurant id × 1000 + level number (from 1) × 10 + sublevel number (1 to 3).
struct ZarnLevelId {
    static constexpr int Make(int map_id, int level_number, int sublevel_number) {
        return map_id * 1000 + level_number * 10 + sublevel_number;
    }
    static constexpr int MapIdOf(int level_id) { return level_id / 1000; }
    static constexpr int SublevelNumberOf(int level_id) { return level_id % 10; }
    static constexpr bool IsFirstSublevel(int level_id) { return level_id % 10 == 1; }
    // "{0}-{1}": the level's position in its world counted from 1, and the sublevel number.
    static std::string DisplayText(int level_order, int sublevel_order);
};

// One playable shift: one row of its restaurant's level table, with the state the save gives it.
class ZarnSublevel {
public:
    ZarnSublevel(ZarnLevel& level, vexa::LevelConfig config, int sublevel_index);

    ZarnLevel& Level() const { return *_level; }
    const vexa::LevelConfig& Config() const { return _config; }
    SublevelState State() const { return _state; }
    bool IsReunlockLevel() const { return _is_reunlock_level; }
    std::int32_t SublevelIndex() const { return _sublevel_index; }
    const std::string& DisplayID() const { return _display_id; }

    std::int32_t ID() const { return _config.LevelId; }
    // A replay sublevel counts as won.
    bool IsNormalCompleted() const { return _is_reunlock_level || _state == SublevelState::Completed; }
    std::int32_t SublevelOrder() const { return _sublevel_index + 1; }
    ZarnRestaurant& Restaurant() const;

    // `index_in_world` is the level's position within its world, from 0.
    void SetIndex(int index_in_world);
    // Derives the state from the save; the previous sublevel of the level must be refreshed first.
    void RefreshStorage();
    // Whether the level-start window marks the boost as recommended here.
    bool IsBoostRecommend(BoostType boost) const;

private:
    ZarnLevel* _level;
    vexa::LevelConfig _config;
    SublevelState _state = SublevelState::Locked;
    bool _is_reunlock_level = false;
    std::int32_t _sublevel_index = 0;
    std::string _display_id;
};

}  // namespace game
