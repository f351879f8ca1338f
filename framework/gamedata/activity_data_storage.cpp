/*
 * Changes the plain fields of one activity record and connects the record to the JSON code. Each
 * setter follows the same path: compare, store, then report through dirty(false), so writing the
 * value already held causes no report. The list and dictionary fields have no setter here, because
 * callers edit them in place through the references that the header hands out.
 */
#include "framework/gamedata/activity_data_storage.h"

namespace vexa {

// The new value is stored before dirty is called, so whatever reacts to the report already sees
// it. No order between start, end and completion time is checked.
void ActivityDataStorage::SetStartTimestamp(std::uint64_t value) {
    if (_starttimestamp == value) return;
    _starttimestamp = value;
    dirty(false);
}

void ActivityDataStorage::SetEndTimestamp(std::uint64_t value) {
    if (_endtimestamp == value) return;
    _endtimestamp = value;
    dirty(false);
}

void ActivityDataStorage::SetCompleteTimestamp(std::uint64_t value) {
    if (_completetimestamp == value) return;
    _completetimestamp = value;
    dirty(false);
}

void ActivityDataStorage::SetStatus(std::int32_t value) {
    if (_status == value) return;
    _status = value;
    dirty(false);
}

void ActivityDataStorage::SetLastPopupTimestamp(std::uint64_t value) {
    if (_lastpopuptimestamp == value) return;
    _lastpopuptimestamp = value;
    dirty(false);
}

void ActivityDataStorage::SetOpenTimes(std::int32_t value) {
    if (_opentimes == value) return;
    _opentimes = value;
    dirty(false);
}

void ActivityDataStorage::SetCompletedTimes(std::int32_t value) {
    if (_completedtimes == value) return;
    _completedtimes = value;
    dirty(false);
}

void ActivityDataStorage::SetPopupTimes(std::int32_t value) {
    if (_popuptimes == value) return;
    _popuptimes = value;
    dirty(false);
}

// Progress and animate progress are set apart; changing one leaves the other as it was. The value
// is stored without a range check.
void ActivityDataStorage::SetProgress(std::int32_t value) {
    if (_progress == value) return;
    _progress = value;
    dirty(false);
}

void ActivityDataStorage::SetAnimateProgress(std::int32_t value) {
    if (_animateprogress == value) return;
    _animateprogress = value;
    dirty(false);
}

void ActivityDataStorage::SetIsSuccess(bool value) {
    if (_isSuccess == value) return;
    _isSuccess = value;
    dirty(false);
}

void ActivityDataStorage::SetConfigChooseId(std::int32_t value) {
    if (configChooseId == value) return;
    configChooseId = value;
    dirty(false);
}

void ActivityDataStorage::SetRandomCheckCount(std::int32_t value) {
    if (randomCheckCount == value) return;
    randomCheckCount = value;
    dirty(false);
}

void ActivityDataStorage::SetIsPurchase(bool value) {
    if (_isPurchase == value) return;
    _isPurchase = value;
    dirty(false);
}

// Passing *this from here gives the engine template the concrete record type, and with it this
// class's own VisitFields.
void ActivityDataStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool ActivityDataStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
