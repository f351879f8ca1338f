/*
 * Works out whether a sublevel is locked, playable or completed, builds its display label and
 * decides which boost suits it. The state comes from the first source that applies: the replay
 * list, a saved result, the current level id for a first sublevel, or the state of the sublevel
 * before it. Refreshing therefore has to go through a level's sublevels in order.
 */
#include "game/model/zarn_sublevel.h"

#include <string>

#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

std::string ZarnLevelId::DisplayText(int level_order, int sublevel_order) {
    return platform::Format("{0}-{1}", level_order, sublevel_order);
}

ZarnSublevel::ZarnSublevel(ZarnLevel& level, vexa::LevelConfig config, int sublevel_index)
    : _level(&level), _config(std::move(config)), _sublevel_index(sublevel_index) {}

// Defined here because the header only forward-declares ZarnLevel.
ZarnRestaurant& ZarnSublevel::Restaurant() const { return _level->Restaurant(); }

// Turns positions from 0 into numbers from 1: index 4 with sublevel index 1 shows "5-2". The label
// is empty until this runs.
void ZarnSublevel::SetIndex(int index_in_world) {
    _display_id = ZarnLevelId::DisplayText(index_in_world + 1, _sublevel_index + 1);
}

void ZarnSublevel::RefreshStorage() {
    ZarnRestaurant& restaurant = Restaurant();
    ZarnManager& zarn = restaurant.World().Zarn();
    const std::string key = std::to_string(ID());
    const vexa::CookStorage* storage = zarn.Storage();

    _is_reunlock_level = storage && storage->ReunlockLevelIds().Contains(key);
    // A replay entry outranks a saved win, so the sublevel becomes playable again.
    if (_is_reunlock_level) {
        _state = SublevelState::Current;
        return;
    }
    if (const vexa::CookUpgradeStorage* results = restaurant.Storage()) {
        // The entry itself can hold a null pointer, hence the second test. A saved failure leaves
        // the sublevel open for another try.
        if (const auto* record = results->LevelResultDict().Find(key); record && *record) {
            _state = (*record)->Success() ? SublevelState::Completed : SublevelState::Current;
            return;
        }
    }
    if (_sublevel_index == 0) {
        _state = ID() == zarn.CurrentLevelID() ? SublevelState::Current : SublevelState::Locked;
        return;
    }
    const auto& siblings = _level->SublevelList();
    const auto index = static_cast<size_t>(_sublevel_index);
    // Sublevel index 2 looks at sibling 1. State() is compared, so a replay predecessor, which is
    // Current, does not open this one.
    const bool previous_completed =
        index <= siblings.size() && siblings[index - 1]->State() == SublevelState::Completed;
    _state = previous_completed ? SublevelState::Current : SublevelState::Locked;
}

bool ZarnSublevel::IsBoostRecommend(BoostType boost) const {
    const auto pass = static_cast<LevelPassType>(_config.LevelPassType);
    const bool burnt = static_cast<LevelFailType>(_config.LevelFailType) == LevelFailType::Burnt;
    // The conditions exclude each other, so at most one boost is recommended. A coin level that
    // does not fail on burning and has a Timeout of 60 gets AddComboTime, and with a Timeout of 0
    // it gets DoubleProfit.
    switch (boost) {
        case BoostType::SupperCook:
            return burnt;
        case BoostType::DoubleProfit:
            return pass == LevelPassType::Coin && !burnt && _config.Timeout == 0;
        case BoostType::InstantCook:
            return (pass == LevelPassType::Dish || pass == LevelPassType::Happy) && !burnt;
        case BoostType::AddComboTime:
            return pass == LevelPassType::Coin && !burnt && _config.Timeout > 0;
        default:
            return false;
    }
}

}  // namespace game
