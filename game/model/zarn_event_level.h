#pragma once
#include <cstdint>
#include <string>

#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_dictionary.h"

namespace game {

class ZarnManager;

// The shape the four kinds of event level share: the manager, the level's table row and whether it
// was passed. A level outside the progression tree: it never moves `_maxlevel`, keys or replay levels.
template <class Row>
class ZarnEventLevel {
public:
    ZarnEventLevel(ZarnManager& zarn, bool passed, Row row)
        : _zarn(&zarn), _levelConfig(std::move(row)), _passed(passed) {}
    virtual ~ZarnEventLevel() = default;

    const std::string& GetDisplayName() const { return _levelConfig.DisplayName; }
    const Row& GetConfig() const { return _levelConfig; }
    bool IsPassed() const { return _passed; }
    int GetUnlockLevelId() const { return _levelConfig.UnlockLevel; }
    // Unlocked once the player's highest won level reaches the row's unlock level.
    bool IsUnlocked() const;

protected:
    ZarnManager& zarn() const { return *_zarn; }

    ZarnManager* _zarn;
    Row _levelConfig;
    bool _passed = false;
};

// Writes key → true unless true is already stored, forcing a save when it wrote; a stored false is
// mended to true, since the flag only ever goes from not passed to passed.
bool MarkEventLevelFlag(vexa::StorageDictionary<std::int32_t, bool>& dict, std::int32_t key);

// Shared by the event levels: `_maxlevel` of the manager's save (0 without one).
std::int32_t EventLevelMaxLevel(const ZarnManager& zarn);

template <class Row>
bool ZarnEventLevel<Row>::IsUnlocked() const {
    return EventLevelMaxLevel(*_zarn) >= _levelConfig.UnlockLevel;
}

}  // namespace game
