/*
 * Stores one result field by field, calling dirty just when a value differs, and leaves the JSON
 * to the engine.
 */
#include "framework/gamedata/cook_level_result_storage.h"

namespace vexa {

void CookLevelResultStorage::SetSuccess(bool value) {
    if (_success == value) return;
    _success = value;
    dirty(false);
}

// Takes the value as given, without a best-score check: after 900, a call with 700 stores 700. A
// caller that wants to keep the best has to compare first.
void CookLevelResultStorage::SetScore(std::int32_t value) {
    if (_score == value) return;
    _score = value;
    dirty(false);
}

void CookLevelResultStorage::SetBonusDiamond(std::int32_t value) {
    if (_bonusdiamond == value) return;
    _bonusdiamond = value;
    dirty(false);
}

void CookLevelResultStorage::SetFragmentCollected(bool value) {
    if (_fragmentcollected == value) return;
    _fragmentcollected = value;
    dirty(false);
}

void CookLevelResultStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool CookLevelResultStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
