/*
 * A small save record of two flags and two numbers whose setters are independent: recording a
 * whole result takes several calls, and each one that changes something calls dirty. VisitFields
 * is the list of what is saved.
 */
#pragma once
#include <cstdint>
#include <string>

#include "framework/save/storage.h"

namespace vexa {

// The saved result of one completed sublevel.
class CookLevelResultStorage : public Storage {
public:
    bool Success() const { return _success; }
    void SetSuccess(bool value);
    std::int32_t Score() const { return _score; }
    void SetScore(std::int32_t value);
    std::int32_t BonusDiamond() const { return _bonusdiamond; }
    void SetBonusDiamond(std::int32_t value);
    bool FragmentCollected() const { return _fragmentcollected; }
    void SetFragmentCollected(bool value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_success", self._success);
        visit("_score", self._score);
        visit("_bonusdiamond", self._bonusdiamond);
        visit("_fragmentcollected", self._fragmentcollected);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    // Starts as false, so a fresh record looks the same as one set to false; this flag alone does
    // not show that a result was stored.
    bool _success = false;
    std::int32_t _score = 0;
    std::int32_t _bonusdiamond = 0;
    bool _fragmentcollected = false;
};

}  // namespace vexa
