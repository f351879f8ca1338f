/*
 * Changes and saves a pop-up record: a setter marks the record dirty only when its value really
 * changes, and the JSON calls use the header's field list.
 */
#include "framework/gamedata/popup_data_storage.h"

namespace vexa {

void PopupDataStorage::SetState(std::int32_t value) {
    if (_state == value) return;
    _state = value;
    dirty(false);
}

// Accepts an earlier time as well as a later one.
void PopupDataStorage::SetLastPopupTimestamp(std::uint64_t value) {
    if (_lastpopuptimestamp == value) return;
    _lastpopuptimestamp = value;
    dirty(false);
}

void PopupDataStorage::SetPopupTimes(std::int32_t value) {
    if (_popuptimes == value) return;
    _popuptimes = value;
    dirty(false);
}

// The engine:: prefix is needed, as the member would hide the free function.
void PopupDataStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool PopupDataStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
