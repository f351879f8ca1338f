/*
 * Runs the passes' help page and their in-level experience counter. The help page ignores taps
 * until its opening animation reports its end; the counter keeps its number only in its label and
 * pulses from the scale recorded at creation.
 */
#include "game/events/battle_pass/battle_pass_panels.h"

#include <charconv>

#include "engine/animator.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_text.h"
#include "platform/format.h"

namespace game {

void BattlePassHelpBase::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    // Cleared before "Open" is played, since that animation must call OnAnimationFinished to make
    // taps count.
    _animation_finished = false;
    register_button([this] {
        if (_animation_finished) Close();
    });
    // A made copy of a template plays nothing by itself; the page's opening is its "Open" state.
    if (auto* animator = GetObject().GetComponent<engine::Animator>()) animator->Play("Open");
}

void BattlePassGameUIBase::on_create() {
    _text = find_component<engine::RichTextLabel>("Root/Text");
    _target = GetObject().Find("Root/target");
    _coin_star = GetObject().Find("Root/CoinStar");
    _start_scale = GetObject().GetTransform().LocalScale();
    if (engine::Object* star = _coin_star.Get()) star->SetActive(false);
}

void BattlePassGameUIBase::Refresh(int count) {
    if (engine::RichTextLabel* text = _text.Get()) text->SetText(platform::Format("{0}", count));
}

// The whole label must be one int: "12" gives 12, while "x12", "12/30", an empty label or an
// overflowing number gives 0.
int BattlePassGameUIBase::GetCount() const {
    const engine::RichTextLabel* text = _text.Get();
    if (!text) return 0;
    const std::string& shown = text->GetText();
    int value = 0;
    const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    return ec == std::errc() && end == shown.data() + shown.size() ? value : 0;
}

void BattlePassGameUIBase::PlayScaleAnim() {
    if (engine::Object* star = _coin_star.Get()) star->SetActive(true);
    engine::Object& panel = GetObject();
    // Resetting first keeps a pulse that interrupts another from starting at a half-grown scale.
    panel.GetTransform().SetLocalScale(_start_scale);
    // The counter may be destroyed before the tween completes, so the callback checks the
    // reference.
    engine::Ref<BattlePassGameUIBase> self(this);
    engine::Tweens::ScaleTo(panel, 1.1f, 0.15f)->SetEase(engine::Ease::InOutCubic).OnComplete([self] {
        if (BattlePassGameUIBase* ui = self.Get())
            ui->GetObject().GetTransform().SetLocalScale(ui->_start_scale);
    });
}

}  // namespace game
