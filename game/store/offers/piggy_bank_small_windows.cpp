/*
 * Implements the small windows around the piggy bank: the warning on leaving a full one, the hint,
 * the help page, the pay-out and the counter after a level. Apart from the hint they switch off
 * the common animation and the open and close sound. The help page and the counter tie their
 * closing to an animation, and each has a fallback for when that animation cannot play. Where a
 * callback may run after its window is gone, it mostly goes through a Ref.
 */
#include "game/store/offers/piggy_bank_small_windows.h"

#include <string>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "game/store/offers/offer_window.h"
#include "game/store/offers/piggy_bank_activity.h"

namespace game {

namespace {

// Handed to FlyReward as the flight time; the window itself does not wait for it.
constexpr float kRewardFlightSeconds = 0.8f;

}  // namespace

// ---- the warning ----

void PiggyBankChanceWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    register_button("Root/GiveupButton", [this] {
        Close();
        // The exchange empties OnGiveup before the call, so a second tap finds nothing to run. The
        // callback is moved to a local first, which keeps it alive while it runs.
        if (auto give_up = std::exchange(OnGiveup, nullptr)) give_up();
    });
    register_button("Root/ConsiderButton", [this] {
        // Dropped before closing, so thinking again leaves no callback behind that could close the
        // bank's window.
        OnGiveup = nullptr;
        Close();
    });
}

// ---- the hint ----

void PiggyBankTips::on_create() {
    AnimateAndCloseOutside(*this);
    register_button("Root/Rewards/Button", [this] { Close(); });
}

PiggyBankTips* PiggyBankTips::Init(engine::Vector3 position, int diamond) {
    if (engine::Object* root = GetObject().Find("Root")) root->GetTransform().SetPosition(position);
    if (auto* text = find_component<engine::RichTextLabel>("Root/Rewards/Text"))
        text->SetText(Services().Get<vexa::Translator>().Translate("&key.UI_piggy_bank_empty",
                                                                   {std::to_string(diamond)}));
    return this;
}

// ---- the help page ----

void PiggyBankHelpWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    // Taps are ignored until this turns true, either through OnAnimationFinished or through the
    // fallback in on_open.
    _animation_finished = false;
    register_button([this] {
        if (_animation_finished) Close();
    });
}

void PiggyBankHelpWindow::on_open() {
    auto* animator = GetObject().GetComponent<engine::Animator>();
    // Without its animation nothing would ever allow the close: a tap closes it at once then.
    if (!animator || !animator->Play(AppearState)) {
        warning("{0}: no opening animation, a tap closes it at once", GetObject().Name());
        _animation_finished = true;
    }
}

// ---- the pay-out ----

void PiggyBankRewardWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    register_button("Root/Button", [this] { collect(); });
}

// Keeps its own copy of the reward, because collect needs it later, when the button is tapped.
// Clearing _collected arms the button for this reward.
PiggyBankRewardWindow* PiggyBankRewardWindow::Init(const RewardData& reward_data) {
    _reward = reward_data;
    _collected = false;
    if (auto* text = find_component<engine::RichTextLabel>("Root/Reward/Text"))
        text->SetText(std::to_string(reward_data.Count));
    return this;
}

void PiggyBankRewardWindow::collect() {
    // A second tap while the window closes flies nothing more.
    vexa::UIManager* ui = GetUIManager();
    // Without a manager the method returns before setting _collected, so a later tap can still
    // collect.
    if (_collected || !ui) return;
    _collected = true;
    engine::Object* icon = GetObject().Find("Root/Reward/Icon");
    // The flight starts at the icon, or at the window's own position when the prefab has none.
    const engine::Vector3 start = icon ? icon->GetTransform().Position() : GetTransform().Position();
    // The window is gone by the time the diamonds land, so the sound goes through the manager.
    const engine::Ref<vexa::AudioManager> audio(ui->GetAudioManager());
    // A reward without a Config passes null, leaving FlyReward just the count. The lambda plays
    // the collect sound and holds the audio manager by Ref, not this window.
    FlyEffectUIExtension::FlyReward(*ui, start, _reward.Config ? &*_reward.Config : nullptr, _reward.Count,
                                    {}, kRewardFlightSeconds, [audio] {
                                        if (vexa::AudioManager* manager = audio.Get())
                                            manager->PlaySound("sfx_collect");
                                    });
    Close();
}

// ---- the level-end counter ----

void PiggyBankCollectWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    _count_text = find_component<engine::RichTextLabel>("Root/Current/Text");
    if (engine::RichTextLabel* text = _count_text.Get()) text->SetText("0");
    _fill = find_component<engine::Image>("Root/ProgressNode/Bar");
    _progress_text = find_component<engine::RichTextLabel>("Root/ProgressNode/Progress");
    if (auto* animator = GetObject().GetComponent<engine::Animator>()) {
        const engine::Ref<PiggyBankCollectWindow> self(this);
        // The handler sees the end of every state of the animator, so it filters for CloseState;
        // the end of an opening state must not close the window.
        animator->StateEnded().Connect([self](const std::string& state, int) {
            if (PiggyBankCollectWindow* window = self.Get(); window && state == CloseState) window->Close();
        });
    }
}

// Prepares the whole sequence: draw the starting point, wait, count, then close. Without a run or
// a row the base and the capacity are 0, and the counter still runs and closes.
PiggyBankCollectWindow* PiggyBankCollectWindow::Init(int reward) {
    auto* manager = Services().Find<InnerActivityManager>();
    auto* bank = manager ? dynamic_cast<PiggyBankActivity*>(manager->FindActivity(activity_names::kPiggyBank))
                         : nullptr;
    const InnerActivityData* run = bank ? bank->CurrentActivity() : nullptr;
    const vexa::PiggyBankActivityConfig* row = bank ? bank->CurrentRow() : nullptr;
    // The progress last animated, not the current savings: the drop is added on top while
    // counting, and savings that already hold it would count it twice.
    _base = run && run->Storage ? run->Storage->AnimateProgress() : 0;
    _max = row ? row->RewardEnd : 0;
    show_count(0);
    if (engine::RichTextLabel* text = _count_text.Get()) text->SetText("0");
    const engine::Ref<PiggyBankCollectWindow> self(this);
    delay_call(
        [self, reward] {
            PiggyBankCollectWindow* window = self.Get();
            if (!window) return;
            engine::Tweens::ValueInt(
                0, reward, CountSeconds,
                [self](int counted) {
                    if (PiggyBankCollectWindow* shown = self.Get()) shown->show_count(counted);
                },
                &window->GetObject());
        },
        CountDelay);
    // Closing begins 0.8 + 1.6 + 0.35 = 2.75 seconds after Init, so the final number stands for
    // 0.35 seconds.
    delay_call([this] { play_close(); }, CountDelay + CountSeconds + CloseDelay);
    return this;
}

// The count text shows the drop alone, while the progress text and the bar add the base. With a
// base of 30, a capacity of 100 and 12 counted, they show 12, 30 + 12 = "42/100" and a bar at
// 0.42.
void PiggyBankCollectWindow::show_count(int counted) {
    if (engine::RichTextLabel* text = _count_text.Get()) text->SetText(std::to_string(counted));
    const int filled = _base + counted;
    if (engine::RichTextLabel* text = _progress_text.Get())
        text->SetText(std::to_string(filled) + "/" + std::to_string(_max));
    if (engine::Image* bar = _fill.Get())
        bar->SetFillAmount(_max > 0 ? static_cast<float>(filled) / static_cast<float>(_max) : 0.f);
}

// Only starts the closing animation; the StateEnded handler from on_create does the actual Close
// once that state ends.
void PiggyBankCollectWindow::play_close() {
    auto* animator = GetObject().GetComponent<engine::Animator>();
    // Without its closing animation the counter would stay over the level's window: it closes at once.
    if (!animator || !animator->Play(CloseState)) {
        warning("{0}: no closing animation, it closes at once", GetObject().Name());
        Close();
    }
}

// Binds the event name used by the animation to the help page's method. Without it the opening
// animation could play through and never unlock the tap that closes the page.
void RegisterPiggyBankComponents() {
    engine::AnimationEvents::Register<PiggyBankHelpWindow>("OnAnimationFinished",
                                                           &PiggyBankHelpWindow::OnAnimationFinished);
}

}  // namespace game
