#pragma once
#include <string_view>

#include "framework/ui/window_ui.h"

namespace game {

// The tournament's rules. A tap anywhere closes it, but only once its own appear animation has told
// it that it finished.
class WeelyRankHelpWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/WeeklyRank/WeeklyRankHelp";
    // The template's appear animation, whose end calls OnAnimationFinished.
    static constexpr std::string_view AppearState = "WeeklyRankHelp_appear";

    // Called by the template's animation at its end.
    void OnAnimationFinished() { _animation_finished = true; }
    bool AnimationFinished() const { return _animation_finished; }
    void OnPointerClick(const engine::PointerEventData& click) override;

protected:
    void on_create() override;
    void on_open() override;

private:
    bool _animation_finished = false;
};

// The animation events of the tournament's templates.
void RegisterWeeklyRankComponents();

}  // namespace game
