#pragma once
#include <cstdint>
#include <string>

#include "framework/save/storage.h"

namespace vexa {

// The saved record of one named pop-up or ad placement: its state, last showing and count of showings.
class PopupDataStorage : public Storage {
public:
    std::int32_t State() const { return _state; }
    void SetState(std::int32_t value);
    std::uint64_t LastPopupTimestamp() const { return _lastpopuptimestamp; }
    void SetLastPopupTimestamp(std::uint64_t value);
    std::int32_t PopupTimes() const { return _popuptimes; }
    void SetPopupTimes(std::int32_t value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_state", self._state);
        visit("_lastpopuptimestamp", self._lastpopuptimestamp);
        visit("_popuptimes", self._popuptimes);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    std::int32_t _state = 0;
    std::uint64_t _lastpopuptimestamp = 0;
    std::int32_t _popuptimes = 0;
};

}  // namespace vexa
