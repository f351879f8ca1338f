/*
 * Builds the levels of one round from a restaurant's map table and keeps the round's lock state
 * and its place in the world. The constructor reads the id range, LoadMapConfig turns matching
 * rows into levels, InitWorldAbout assigns running positions and key totals, and RefreshStorage
 * derives states from the save. The searches walk the levels in table order and depend on those
 * steps having run.
 */
#include "game/model/zarn_round.h"

#include "framework/core/logger.h"
#include "framework/gamedata/cook_storage.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_utils.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {
// Each is the first LevelId of a map whose levels have a single sublevel; 201011 is map 201, level
// 1, sublevel 1.
constexpr int kFestivalFirstLevel = 201011;
constexpr int kChristmasFirstLevel = 202011;
constexpr int kSpecialFirstLevel = 101011;
}  // namespace

ZarnRound::ZarnRound(ZarnRestaurant& restaurant, vexa::RoundsConfig config)
    : _restaurant(&restaurant), _config(std::move(config)) {
    _region_valid = ZarnUtils::ParseStartEndValue(_config.LevelRegion, _start_level_id, _end_level_id) &&
                    _end_level_id >= _start_level_id;
    if (!_region_valid) {
        vexa::Logger::Error("ZarnRound: round {0} has an unreadable LevelRegion '{1}'", _config.Id,
                            _config.LevelRegion);
        // Zeroing the range and count leaves the round empty, and LoadMapConfig later refuses it
        // because of _region_valid.
        _start_level_id = _end_level_id = 0;
        _level_count = 0;
        return;
    }
    // The level number sits in the tens of an id, so 1011 to 1053 gives 42 / 10 + 1 = 5 levels.
    _level_count = (_end_level_id - _start_level_id) / 10 + 1;
}

void ZarnRound::LoadMapConfig(const vexa::MapconfigConfigGroup& map_config) {
    if (_loaded || !_region_valid || !map_config.LevelConfigList || map_config.LevelConfigList->empty())
        return;
    // Set before any row is matched, so a table with no rows in the range also counts as loaded.
    _loaded = true;
    const auto& table = *map_config.LevelConfigList;
    std::vector<vexa::LevelConfig> rows;
    for (const auto& row : table)
        if (row.LevelId >= _start_level_id && row.LevelId <= _end_level_id) rows.push_back(row);

    const int first_id = table.front().LevelId;
    // The first row of the whole table, not of this round, decides whether a level takes one row
    // or three.
    const size_t k = (first_id == kFestivalFirstLevel || first_id == kChristmasFirstLevel ||
                      first_id == kSpecialFirstLevel)
                         ? 1
                         : 3;
    // Rows must be in table order with a level's sublevels side by side. An incomplete last group
    // is dropped: 7 rows in threes make 2 levels.
    const size_t count = rows.size() / k;
    for (size_t i = 0; i < count; ++i) {
        std::vector<vexa::LevelConfig> group(rows.begin() + static_cast<std::ptrdiff_t>(i * k),
                                             rows.begin() + static_cast<std::ptrdiff_t>(i * k + k));
        // _levels owns the objects and _level_list holds plain pointers to them; these stay valid
        // when the vectors grow because each level is allocated separately.
        _levels.push_back(std::make_unique<ZarnLevel>(*this, group, static_cast<int>(i)));
        _level_list.push_back(_levels.back().get());
    }
}

// Must be called on the rounds in world order, since each call reads the running totals and then
// advances them. With costs of 5 and 8, the first round records 0, the second 5, and the total
// ends at 13.
void ZarnRound::InitWorldAbout(ZarnWorldAboutData& data) {
    _total_key_unlock_cost = data.TotalKeyCount;
    data.TotalKeyCount += _config.UnlockFragmentCount;
    _start_level_index = data.LevelIndex;
    for (size_t k = 0; k < _level_list.size(); ++k)
        _level_list[k]->InitWorldAbout(data, data.LevelIndex + static_cast<int>(k));
    // Advances by the count taken from the id range, so later rounds keep their positions even if
    // this one has no levels loaded.
    data.LevelIndex += _level_count;
}

void ZarnRound::RefreshStorage() {
    const vexa::CookStorage* storage = _restaurant->World().Zarn().Storage();
    // With a saved maximum of 3, round 3 is Unlocked, round 4 Locked and round 5 Hidden. Without a
    // save the maximum is 0, so round 1 is Locked.
    const std::int32_t m = storage ? storage->MaxUnlockRoundId() : 0;
    if (_config.Id <= m)
        _state = RoundState::Unlocked;
    else if (_config.Id == m + 1)
        _state = RoundState::Locked;
    else
        _state = RoundState::Hidden;
    for (ZarnLevel* level : _level_list) level->RefreshStorage();
}

std::int32_t ZarnRound::GetUnlockKeyCost() const {
    const ZarnRound* previous = _restaurant->World().FindPreviousRound(*this);
    return previous ? previous->Config().UnlockFragmentCount : 0;
}

bool ZarnRound::TryGetSublevel(int level_id, ZarnSublevel*& sublevel) const {
    for (const ZarnLevel* level : _level_list)
        if ((sublevel = level->FindSublevel(level_id))) return true;
    // Needed for a round without levels, where the loop never writes the output.
    sublevel = nullptr;
    return false;
}

namespace {
template <class Pred>
ZarnLevel* first_level(const std::vector<ZarnLevel*>& levels, Pred pred) {
    for (ZarnLevel* level : levels)
        if (pred(*level)) return level;
    return nullptr;
}
}  // namespace

ZarnLevel* ZarnRound::FindNewestUnlockLevel() const {
    return first_level(_level_list, [](const ZarnLevel& l) { return l.IsNewestUnlockLevel(); });
}
ZarnLevel* ZarnRound::FindCurrentProduceKeyLevel() const {
    return first_level(_level_list, [](const ZarnLevel& l) { return l.IsCurrentProduceKey(); });
}
ZarnLevel* ZarnRound::FindNextProduceKeyLevel() const {
    return first_level(_level_list, [](const ZarnLevel& l) { return l.IsNextProduceKey(); });
}
ZarnLevel* ZarnRound::FindNonePlayLevel() const {
    return first_level(_level_list, [](const ZarnLevel& l) { return l.IsNonePlayLevel(); });
}
ZarnLevel* ZarnRound::FindReunlockLevel() const {
    return first_level(_level_list, [](const ZarnLevel& l) { return l.IsReunlockLevel(); });
}
ZarnLevel* ZarnRound::FindKeyBoxLevel() const {
    // The emptiness test must precede front(), which is undefined on an empty vector.
    if (_state != RoundState::Locked || _level_list.empty()) return nullptr;
    ZarnLevel* first = _level_list.front();
    return first->State() == LevelState::KeyBox ? first : nullptr;
}

}  // namespace game
