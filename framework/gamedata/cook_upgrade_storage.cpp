/*
 * Setters that store a changed scalar and then call dirty(false), leaving both steps out when the
 * value is equal, plus JSON overrides that forward to the engine's generic functions.
 */
#include "framework/gamedata/cook_upgrade_storage.h"

namespace vexa {

void CookUpgradeStorage::SetMapID(std::int32_t value) {
    if (_mapid == value) return;
    _mapid = value;
    dirty(false);
}

void CookUpgradeStorage::SetUsable(bool value) {
    if (_usable == value) return;
    _usable = value;
    dirty(false);
}

// The engine:: prefix is needed, because an unqualified call would find this member instead of the
// free function.
void CookUpgradeStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool CookUpgradeStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
