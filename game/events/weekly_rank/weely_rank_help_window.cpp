#include "game/events/weekly_rank/weely_rank_help_window.h"

#include "engine/animator.h"

namespace game {

void WeelyRankHelpWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
}

void WeelyRankHelpWindow::OnPointerClick(const engine::PointerEventData&) {
    if (_animation_finished && State() == WindowState::Opened) Close();
}

void RegisterWeeklyRankComponents() {
    engine::AnimationEvents::Register<WeelyRankHelpWindow>("OnAnimationFinished", &WeelyRankHelpWindow::OnAnimationFinished);
}

}  // namespace game
