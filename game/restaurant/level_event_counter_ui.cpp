#include "game/restaurant/level_event_counter_ui.h"

#include <charconv>
#include <string>

#include "engine/particle_effect.h"
#include "engine/rect_transform.h"
#include "engine/tweens.h"
#include "engine/ui_text.h"

namespace game {

namespace {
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

int LevelEventCounterUI::GetCount() const {
    const engine::RichTextLabel* text = _text.Get();
    if (!text) return 0;
    const std::string& shown = text->GetText();
    int value = 0;
    const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    return ec == std::errc() && end == shown.data() + shown.size() ? value : 0;
}

void LevelEventCounterUI::PlayScaleAnim() {
    if (engine::ParticleEffect* particle = _particle.Get()) particle->Replay();
    engine::Object& self = GetObject();
    engine::Tweens::Kill(self);
    self.GetTransform().SetLocalScale({1.f, 1.f, 1.f});
    auto sequence = engine::Tweens::NewSequence();
    sequence->Append(engine::Tweens::ScaleTo(self, kPulseScale, kPulseHalf));
    sequence->Append(engine::Tweens::ScaleTo(self, 1.f, kPulseHalf));
}

}  // namespace game
