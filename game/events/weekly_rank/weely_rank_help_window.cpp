/*
 * Plays the appear animation on opening and ignores taps until its end event, or the lack of an
 * animation, sets _animation_finished; RegisterWeeklyRankComponents ties that event's name to the
 * method.
 */
#include "game/events/weekly_rank/weely_rank_help_window.h"

#include "engine/animator.h"
#include "engine/object.h"

namespace game {

void WeelyRankHelpWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
}

void WeelyRankHelpWindow::on_open() {
    // Cleared before Play, so a flag left from an earlier opening cannot let a tap through during
    // this one.
    _animation_finished = false;
    auto* animator = GetObject().GetComponent<engine::Animator>();
    // Without its animation nothing would ever allow the close: the window closes on a tap at once.
    if (!animator || !animator->Play(AppearState)) {
        warning("{0}: no appear animation, a tap closes it at once", GetObject().Name());
        _animation_finished = true;
    }
}

void WeelyRankHelpWindow::OnPointerClick(const engine::PointerEventData&) {
    if (_animation_finished && State() == WindowState::Opened) Close();
}

void RegisterWeeklyRankComponents() {
    engine::AnimationEvents::Register<WeelyRankHelpWindow>("OnAnimationFinished",
                                                           &WeelyRankHelpWindow::OnAnimationFinished);
}

}  // namespace game
