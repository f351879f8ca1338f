/*
 * Setters that store a changed value and then call dirty(false), with an equal value returning
 * before either step, and JSON overrides that hand the object to the engine's generic functions.
 */
#include "framework/gamedata/daily_task_storage.h"

namespace vexa {

// Only the id changes, so a slot given a new id keeps its old state and progress until their own
// setters are called.
void DailyTaskStorage::SetID(std::int32_t value) {
    if (_id == value) return;
    _id = value;
    dirty(false);
}

void DailyTaskStorage::SetState(std::int32_t value) {
    if (_state == value) return;
    _state = value;
    dirty(false);
}

void DailyTaskStorage::SetProgress(std::int32_t value) {
    if (_progress == value) return;
    _progress = value;
    dirty(false);
}

void DailyTaskStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool DailyTaskStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
