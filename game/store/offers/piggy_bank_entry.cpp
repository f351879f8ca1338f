/*
 * Draws the piggy bank's lobby button and counts it up after a level. Init takes the capacity from
 * the current row and starts from the progress last animated, not from the stored savings, so the
 * gap between the two is left for PlayAnimation to count. Both paths end in show, which keeps the
 * number, the progress text and the bar in step through _shown and _max.
 */
#include "game/store/offers/piggy_bank_entry.h"

#include <string>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/skeleton_animation.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/store/offers/piggy_bank_activity.h"
#include "platform/format.h"

namespace game {

void PiggyBankActivityEntry::on_create() {
    ActivityEntryUI::on_create();
    _current_animator = find_component<engine::Animator>("Current", nullptr, false);
    _reward_animator = find_component<engine::Animator>("Reward", nullptr, false);
    _count_text = find_component<engine::RichTextLabel>("Current/Node/Text");
    _fill = find_component<engine::Image>("ProgressNode/Bar");
    _progress_text = find_component<engine::RichTextLabel>("ProgressNode/Progress");
    _fly_rt = GetObject().Find("FlyRT");
    _piggy = find_component<engine::SkeletonAnimation>("Reward/PiggyIcon", nullptr, false);
}

ActivityEntryUI* PiggyBankActivityEntry::Init(InnerActivity* activity) {
    ActivityEntryUI::Init(activity);
    const auto* bank = dynamic_cast<PiggyBankActivity*>(activity);
    const vexa::PiggyBankActivityConfig* row = bank ? bank->CurrentRow() : nullptr;
    const InnerActivityData* run = bank ? bank->CurrentActivity() : nullptr;
    // Stays 0 without a row; show then leaves the bar empty instead of dividing by it.
    _max = row ? static_cast<float>(row->RewardEnd) : 0.f;
    show(run && run->Storage ? run->Storage->AnimateProgress() : 0);
    return this;
}

// Without a piggy bank behind the entry the shown number is its own target, so a count-up changes
// nothing.
int PiggyBankActivityEntry::stored_progress() const {
    const auto* bank = dynamic_cast<const PiggyBankActivity*>(Activity());
    return bank ? bank->Savings() : _shown;
}

void PiggyBankActivityEntry::show(int count) {
    _shown = count;
    if (engine::RichTextLabel* text = _count_text.Get()) text->SetText(std::to_string(count));
    if (engine::RichTextLabel* text = _progress_text.Get())
        text->SetText(std::to_string(count) + "/" + platform::Format("{0}", _max));
    // With a capacity of 200, a count of 50 fills a quarter of the bar.
    if (engine::Image* bar = _fill.Get())
        bar->SetFillAmount(_max > 0.f ? static_cast<float>(count) / _max : 0.f);
}

void PiggyBankActivityEntry::PlayAnimation(int) {
    const engine::Ref<PiggyBankActivityEntry> self(this);
    // Read at the call, so savings that change during the delays are not part of this count-up.
    const int target = stored_progress();
    delay_call(
        [self, target] {
            PiggyBankActivityEntry* entry = self.Get();
            if (!entry) return;
            if (engine::Animator* current = entry->_current_animator.Get()) current->Play("PiggyBankButton");
            if (engine::Animator* reward = entry->_reward_animator.Get())
                reward->Play("PiggyBankButtonReward_Happy");
            // The count starts 1.25 + 0.25 = 1.5 seconds after the call and ends at 2.3. Each
            // delayed step looks the entry up again through the Ref, because it may be gone by
            // then.
            entry->delay_call(
                [self, target] {
                    PiggyBankActivityEntry* counting = self.Get();
                    if (!counting) return;
                    // The start is _shown at this moment, not at the call, so the number continues
                    // from what is on screen.
                    engine::Tweens::ValueInt(
                        counting->_shown, target, CountSeconds,
                        [self](int count) {
                            if (PiggyBankActivityEntry* shown = self.Get()) shown->show(count);
                        },
                        &counting->GetObject());
                },
                CountDelay);
        },
        AnimationDelay);
}

void PiggyBankActivityEntry::on_clicked() {
    ActivityEntryUI::on_clicked();
    if (engine::SkeletonAnimation* piggy = _piggy.Get()) piggy->SetAnimation(0, "click", /*loop=*/false);
}

// Puts the figure back on its looping animation, since the click animation set in on_clicked plays
// once.
void PiggyBankActivityEntry::on_close(vexa::WindowUI& wd) {
    ActivityEntryUI::on_close(wd);
    if (engine::SkeletonAnimation* piggy = _piggy.Get()) piggy->SetAnimation(0, "loop", /*loop=*/true);
}

}  // namespace game
