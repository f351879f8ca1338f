#pragma once
#include "engine/json_fields.h"

namespace vexa {

namespace storage_detail {
// Marks the live save dirty (Framework::SetStorageDirty); kept out of line so that the container
// templates need not see the framework.
void set_dirty(bool force_save);
}  // namespace storage_detail

// The base of every saved record, root or nested. Setters store a changed value and mark the save
// dirty through dirty(); the saved fields are listed once by each record's VisitFields, which the
// JSON writer and reader walk.
class Storage {
public:
    virtual ~Storage() = default;

    // Marks the save dirty; with force_save it is written on the save store's next tick.
    void dirty(bool force_save) const { storage_detail::set_dirty(force_save); }

    // The record's saved fields as one JSON object, in their declared order, and back: reading
    // writes the fields directly and marks nothing.
    virtual void WriteJson(engine::JsonWriter& writer) const = 0;
    virtual bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) = 0;

protected:
    Storage() = default;
    Storage(const Storage&) = default;
    Storage& operator=(const Storage&) = default;
};

}  // namespace vexa
