/*
 * Drives two HUD counters that keep their number only in the label: Refresh writes it as text and
 * GetCount parses it back. PlayScaleAnim replays the burst, stops a pulse still running on the
 * same object and starts a new one from the resting scale. on_create must have found the child
 * nodes first; without a label Refresh does nothing and the count reads as 0.
 */
#include "game/restaurant/level_event_counter_ui.h"

#include <charconv>
#include <string>

#include "engine/particle_effect.h"
#include "engine/rect_transform.h"
#include "engine/tweens.h"
#include "engine/ui_text.h"

namespace game {

namespace {
// Inside WeeklyRankGameUI the class's own kPulseScale of 1.1 hides this one, so 1.2 applies to
// LevelEventCounterUI alone.
constexpr float kPulseScale = 1.2f;
constexpr float kPulseHalf = 0.1f;
}  // namespace

void LevelEventCounterUI::on_create() {
    _text = find_component<engine::RichTextLabel>("Text");
    _target = find_component<engine::RectTransform>("Target");
    _particle = find_component<engine::ParticleEffect>("Particle", nullptr, false);
}

void LevelEventCounterUI::Refresh(int count) {
    if (engine::RichTextLabel* text = _text.Get()) text->SetText(std::to_string(count));
}

namespace {
// A counter's label read back as a number; 0 when it holds none.
int count_of(const engine::RichTextLabel* text) {
    if (!text) return 0;
    const std::string& shown = text->GetText();
    int value = 0;
    const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    // The whole text must be a number that fits an int: "42" gives 42, while "42/50" stops at the
    // slash and gives 0.
    return ec == std::errc() && end == shown.data() + shown.size() ? value : 0;
}
}  // namespace

int LevelEventCounterUI::GetCount() const { return count_of(_text.Get()); }

void LevelEventCounterUI::PlayScaleAnim() {
    if (engine::ParticleEffect* particle = _particle.Get()) particle->Replay();
    engine::Object& self = GetObject();
    // A landing can interrupt the previous pulse; without the kill and the reset the two would
    // fight over the scale.
    engine::Tweens::Kill(self);
    self.GetTransform().SetLocalScale({1.f, 1.f, 1.f});
    auto sequence = engine::Tweens::NewSequence();
    sequence->Append(engine::Tweens::ScaleTo(self, kPulseScale, kPulseHalf));
    sequence->Append(engine::Tweens::ScaleTo(self, 1.f, kPulseHalf));
}

void WeeklyRankGameUI::on_create() {
    _text = find_component<engine::RichTextLabel>("Root/Text");
    _target = find_component<engine::RectTransform>("Root/target");
    _coin_star = GetObject().Find("Root/CoinStar");
    // Read before the first pulse, and from x alone, so pulses treat the scale as uniform.
    _scale = GetObject().GetTransform().LocalScale().x;
    if (engine::Object* star = _coin_star.Get()) star->SetActive(false);
}

void WeeklyRankGameUI::Refresh(int count) {
    if (engine::RichTextLabel* text = _text.Get()) text->SetText(std::to_string(count));
}

int WeeklyRankGameUI::GetCount() const { return count_of(_text.Get()); }

void WeeklyRankGameUI::PlayScaleAnim() {
    if (engine::Object* star = _coin_star.Get()) {
        star->SetActive(true);
        if (auto* particle = star->GetComponent<engine::ParticleEffect>()) particle->Replay();
    }
    engine::Object& self = GetObject();
    engine::Tweens::Kill(self);
    const float scale = _scale;
    self.GetTransform().SetLocalScale({scale, scale, scale});
    engine::Ref<engine::Object> target(&self);
    // The peak is absolute, not a factor: a counter resting at 0.9 grows to 1.1, then OnComplete
    // sets it straight back to 0.9.
    engine::Tweens::Value(
        scale, kPulseScale, kPulseSeconds,
        [target](float value) {
            if (engine::Object* node = target.Get()) node->GetTransform().SetLocalScale({value, value, value});
        },
        &self)
        ->SetEase(engine::Ease::InOutCubic)
        .OnComplete([target, scale] {
            if (engine::Object* node = target.Get()) node->GetTransform().SetLocalScale({scale, scale, scale});
        });
}

}  // namespace game
