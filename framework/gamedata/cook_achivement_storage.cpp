/*
 * Setters store a value and call dirty only when it differs from the old one, and the JSON methods
 * hand the whole record to the engine.
 */
#include "framework/gamedata/cook_achivement_storage.h"

namespace vexa {

void CookAchivementStorage::SetAchievementProgress(std::int32_t value) {
    if (_achievementprogress == value) return;
    _achievementprogress = value;
    dirty(false);
}

void CookAchivementStorage::SetAnimationPlayed(bool value) {
    if (_animationplayed == value) return;
    _animationplayed = value;
    dirty(false);
}

void CookAchivementStorage::SetCurrentStar(std::int32_t value) {
    if (_currentstar == value) return;
    _currentstar = value;
    dirty(false);
}

// The engine:: prefix is needed: without it the name would find this one-argument member and the
// call would not compile.
void CookAchivementStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool CookAchivementStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
