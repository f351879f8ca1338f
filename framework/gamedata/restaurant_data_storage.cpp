/*
 * Changes and saves a restaurant's flags, marking the record dirty only on a real change, so
 * repeated calls with one value cause no further marking.
 */
#include "framework/gamedata/restaurant_data_storage.h"

namespace vexa {

void RestaurantDataStorage::SetWorldId(std::int32_t value) {
    if (_worldid == value) return;
    _worldid = value;
    dirty(false);
}

void RestaurantDataStorage::SetMapId(std::int32_t value) {
    if (_mapid == value) return;
    _mapid = value;
    // Comes after the assignment, so whatever it sets off sees the new value.
    dirty(false);
}

void RestaurantDataStorage::SetIsOpenAnimationPlayed(bool value) {
    if (_isopenanimationplayed == value) return;
    _isopenanimationplayed = value;
    dirty(false);
}

void RestaurantDataStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

// Fills the members through VisitFields, not through the setters.
bool RestaurantDataStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
