/*
 * Derives the state of one level from its sublevels and records wins in the restaurant's save.
 * RefreshStorage is the centre: it refreshes each sublevel, then picks the level's state and its
 * current sublevel, which the query methods below read. CompleteCurrentSublevel writes only to the
 * save, so those answers stay as they were until RefreshStorage runs again.
 */
#include "game/model/zarn_level.h"

#include <string>

#include "framework/core/logger.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_world.h"

namespace game {

// The level owns its sublevels through `_sublevels`, while `_sublevel_list` holds plain pointers
// to them in the same order. Each sublevel is allocated on its own, so the pointers stay valid
// while the vectors grow. The level takes the id of its first row, or keeps 0 without rows.
ZarnLevel::ZarnLevel(ZarnRound& round, const std::vector<vexa::LevelConfig>& rows, int index_in_round)
    : _round(&round), _index_in_round(index_in_round) {
    for (size_t i = 0; i < rows.size(); ++i) {
        _sublevels.push_back(std::make_unique<ZarnSublevel>(*this, rows[i], static_cast<int>(i)));
        _sublevel_list.push_back(_sublevels.back().get());
    }
    if (!rows.empty()) _level_id = rows.front().LevelId;
}

ZarnRestaurant& ZarnLevel::Restaurant() const { return _round->Restaurant(); }

const vexa::LevelConfig* ZarnLevel::FirstConfig() const {
    return _sublevel_list.empty() ? nullptr : &_sublevel_list.front()->Config();
}

void ZarnLevel::InitWorldAbout(ZarnWorldAboutData& /*data*/, int index) {
    _level_index = index;
    for (ZarnSublevel* sublevel : _sublevel_list) sublevel->SetIndex(index);
}

void ZarnLevel::RefreshStorage() {
    // Starting from true would make a level without sublevels count as completed, since the loop
    // would never clear the flag.
    bool all_completed = !_sublevel_list.empty();
    bool any_reunlock = false;
    bool all_locked = !_sublevel_list.empty();
    _current_sublevel = nullptr;
    for (ZarnSublevel* sublevel : _sublevel_list) {
        sublevel->RefreshStorage();
        all_completed = all_completed && sublevel->State() == SublevelState::Completed;
        any_reunlock = any_reunlock || sublevel->IsReunlockLevel();
        all_locked = all_locked && sublevel->State() == SublevelState::Locked;
        if (!_current_sublevel && sublevel->State() == SublevelState::Current) _current_sublevel = sublevel;
    }
    ZarnSublevel* first = _sublevel_list.empty() ? nullptr : _sublevel_list.front();
    ZarnSublevel* last = _sublevel_list.empty() ? nullptr : _sublevel_list.back();
    // The tests run from strongest to weakest. The first level of a locked round is the key box
    // whatever its sublevels say, and all completed is tested before reunlocked, so a finished
    // replay sublevel ends as Completed.
    if (_round->State() == RoundState::Locked && _index_in_round == 0) {
        _state = LevelState::KeyBox;
        _current_sublevel = first;
    } else if (all_completed) {
        _state = LevelState::Completed;
        _current_sublevel = last;
    } else if (any_reunlock) {
        _state = LevelState::Reunlocked;
        _current_sublevel = last;
    } else if (all_locked) {
        _state = LevelState::Locked;
        _current_sublevel = first;
    } else {
        // Only this branch keeps the sublevel found in the loop, the first one in state Current.
        // If none is Current, the pointer stays null and the error below is logged.
        _state = LevelState::Unlocked;
    }
    if (!_current_sublevel)
        vexa::Logger::Error("RefreshStorage: Level[{0}] CurrentSublevel Was Null", _level_id);
}

// The replay flag is returned even when the sublevel was already completed and nothing is written.
// A missing save is logged, but the sublevel is still returned, so the caller carries on with the
// win.
std::pair<ZarnSublevel*, bool> ZarnLevel::CompleteCurrentSublevel() {
    ZarnSublevel* sublevel = _current_sublevel;
    if (!sublevel) return {nullptr, false};
    const bool replay = sublevel->IsReunlockLevel();
    if (sublevel->State() == SublevelState::Completed) return {sublevel, replay};
    if (vexa::CookUpgradeStorage* results = Restaurant().Storage()) {
        const auto record = results->LevelResultDict().EnsureGetValue(std::to_string(sublevel->ID()));
        if (record) record->SetSuccess(true);
    } else {
        vexa::Logger::Error("CompleteCurrentSublevel: Level[{0}] has no saved record", _level_id);
    }
    return {sublevel, replay};
}

ZarnSublevel* ZarnLevel::FindSublevel(int level_id) const {
    for (ZarnSublevel* sublevel : _sublevel_list)
        if (sublevel->ID() == level_id) return sublevel;
    return nullptr;
}

// The first sublevel being Current means that none of this level has been won yet.
bool ZarnLevel::IsNewestUnlockLevel() const {
    return _state == LevelState::Unlocked && !_sublevel_list.empty() &&
           _sublevel_list.front()->State() == SublevelState::Current;
}

bool ZarnLevel::IsCurrentProduceKey() const {
    const ZarnSublevel* s = _current_sublevel;
    return s && !s->IsReunlockLevel() && s->State() != SublevelState::Completed &&
           s->Config().UnlockFragment > 0;
}

// Looks at locked sublevels only, so keys from the current one are left to IsCurrentProduceKey.
bool ZarnLevel::IsNextProduceKey() const {
    for (const ZarnSublevel* s : _sublevel_list)
        if (s->State() == SublevelState::Locked && s->Config().UnlockFragment > 0) return true;
    return false;
}

bool ZarnLevel::IsNonePlayLevel() const {
    const ZarnSublevel* s = _current_sublevel;
    return s && s->State() == SublevelState::Current && !s->IsReunlockLevel();
}

bool ZarnLevel::IsReunlockLevel() const {
    const ZarnSublevel* s = _current_sublevel;
    return s && s->State() == SublevelState::Current && s->IsReunlockLevel();
}

// Index 2 is the third sublevel, so a replay can be generated only once the level is won through
// and its row does not rule it out.
bool ZarnLevel::EnableGenerateReunlockLevel() const {
    const ZarnSublevel* s = _current_sublevel;
    return s && s->Config().InvalidExtraLevel == 0 && s->SublevelIndex() == 2 &&
           s->State() == SublevelState::Completed;
}

}  // namespace game
