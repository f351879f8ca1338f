/*
 * Passes the group record with its concrete type to the engine's JSON templates, for writing and
 * for reading.
 */
#include "framework/gamedata/activity_group_data_storage.h"

namespace vexa {

void ActivityGroupDataStorage::WriteJson(engine::JsonWriter& writer) const {
    engine::WriteJson(writer, *this);
}

bool ActivityGroupDataStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
