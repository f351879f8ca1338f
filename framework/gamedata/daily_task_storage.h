#pragma once
#include <cstdint>
#include <string>

#include "framework/save/storage.h"

namespace vexa {

// One saved daily-task slot: the task row, its state and its progress.
class DailyTaskStorage : public Storage {
public:
    std::int32_t ID() const { return _id; }
    void SetID(std::int32_t value);
    std::int32_t State() const { return _state; }
    void SetState(std::int32_t value);
    std::int32_t Progress() const { return _progress; }
    void SetProgress(std::int32_t value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_id", self._id);
        visit("_state", self._state);
        visit("_progress", self._progress);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    std::int32_t _id = 0;
    std::int32_t _state = 0;
    std::int32_t _progress = 0;
};

}  // namespace vexa
