#pragma once
#include <cstdint>
#include <string>

#include "framework/save/storage.h"

namespace vexa {

// One achievement's saved progress, notice flag and reached star tier.
class CookAchivementStorage : public Storage {
public:
    std::int32_t AchievementProgress() const { return _achievementprogress; }
    void SetAchievementProgress(std::int32_t value);
    bool AnimationPlayed() const { return _animationplayed; }
    void SetAnimationPlayed(bool value);
    std::int32_t CurrentStar() const { return _currentstar; }
    void SetCurrentStar(std::int32_t value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_achievementprogress", self._achievementprogress);
        visit("_animationplayed", self._animationplayed);
        visit("_currentstar", self._currentstar);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    std::int32_t _achievementprogress = 0;
    bool _animationplayed = false;
    std::int32_t _currentstar = 0;
};

}  // namespace vexa
