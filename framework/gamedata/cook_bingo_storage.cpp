/*
 * Holds setters that call dirty just when a plain field really changes, plus the JSON entry
 * points. The lists and dictionaries have no setters, since callers edit them through the
 * references the class returns.
 */
#include "framework/gamedata/cook_bingo_storage.h"

namespace vexa {

void CookBingoStorage::SetLastResetTime(std::int64_t value) {
    if (_lastresettime == value) return;
    _lastresettime = value;
    dirty(false);
}

void CookBingoStorage::SetBoughtTimes(std::int32_t value) {
    if (_boughttimes == value) return;
    _boughttimes = value;
    dirty(false);
}

void CookBingoStorage::SetGotIndex(std::int32_t value) {
    if (_gotindex == value) return;
    _gotindex = value;
    dirty(false);
}

void CookBingoStorage::SetClaimedBingoReward(bool value) {
    if (_claimedbingoreward == value) return;
    _claimedbingoreward = value;
    dirty(false);
}

void CookBingoStorage::SetRecharge(bool value) {
    if (_recharge == value) return;
    _recharge = value;
    dirty(false);
}

void CookBingoStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

// The engine's answer is passed on as it is, and nothing is reset here before the read.
bool CookBingoStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
