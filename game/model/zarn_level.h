#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/gamedata/mapconfig_config_group.h"
#include "game/model/zarn_sublevel.h"

namespace game {

class ZarnRound;
class ZarnRestaurant;
struct ZarnWorldAboutData;

enum class LevelState { Locked = 0, KeyBox = 1, Unlocked = 2, Reunlocked = 3, Completed = 4 };

// One entry of a restaurant's level list: up to three sublevels played one after another.
class ZarnLevel {
public:
    ZarnLevel(ZarnRound& round, const std::vector<vexa::LevelConfig>& rows, int index_in_round);
    ZarnLevel(const ZarnLevel&) = delete;
    ZarnLevel& operator=(const ZarnLevel&) = delete;

    ZarnRound& Round() const { return *_round; }
    ZarnRestaurant& Restaurant() const;
    LevelState State() const { return _state; }
    std::int32_t LevelIndex() const { return _level_index; }
    std::int32_t IndexInRound() const { return _index_in_round; }
    std::int32_t LevelID() const { return _level_id; }
    // Null only for a level without sublevels.
    ZarnSublevel* CurrentSublevel() const { return _current_sublevel; }
    const std::vector<ZarnSublevel*>& SublevelList() const { return _sublevel_list; }

    bool IsNormalCompleted() const {
        return _state == LevelState::Reunlocked || _state == LevelState::Completed;
    }
    std::int32_t LevelOrder() const { return _level_index + 1; }
    // The first sublevel's row; null for a level without sublevels.
    const vexa::LevelConfig* FirstConfig() const;

    void InitWorldAbout(ZarnWorldAboutData& data, int index);
    void RefreshStorage();
    // Marks the current sublevel won in the restaurant's save (the state follows at the next
    // refresh); gives that sublevel (null without one) and whether it was a replay sublevel.
    std::pair<ZarnSublevel*, bool> CompleteCurrentSublevel();
    ZarnSublevel* FindSublevel(int level_id) const;

    bool IsNewestUnlockLevel() const;
    bool IsCurrentProduceKey() const;
    bool IsNextProduceKey() const;
    bool IsNonePlayLevel() const;
    bool IsReunlockLevel() const;
    bool EnableGenerateReunlockLevel() const;

private:
    ZarnRound* _round;
    LevelState _state = LevelState::Locked;
    std::int32_t _level_index = 0;
    std::int32_t _index_in_round = 0;
    std::int32_t _level_id = 0;
    ZarnSublevel* _current_sublevel = nullptr;
    std::vector<ZarnSublevel*> _sublevel_list;
    std::vector<std::unique_ptr<ZarnSublevel>> _sublevels;
};

}  // namespace game
