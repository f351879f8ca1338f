#pragma once
#include <cstdint>
#include <string>

#include "framework/save/storage.h"

namespace vexa {

// One restaurant's saved presentation flags.
class RestaurantDataStorage : public Storage {
public:
    std::int32_t WorldId() const { return _worldid; }
    void SetWorldId(std::int32_t value);
    std::int32_t MapId() const { return _mapid; }
    void SetMapId(std::int32_t value);
    bool IsOpenAnimationPlayed() const { return _isopenanimationplayed; }
    void SetIsOpenAnimationPlayed(bool value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_worldid", self._worldid);
        visit("_mapid", self._mapid);
        visit("_isopenanimationplayed", self._isopenanimationplayed);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    std::int32_t _worldid = 0;
    std::int32_t _mapid = 0;
    bool _isopenanimationplayed = false;
};

}  // namespace vexa
