/*
 * Fills in the labels of a combo burst and counts down its life until it destroys itself.
 */
#include "game/restaurant/combo_effect_ui.h"

#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui_text.h"
#include "platform/format.h"

namespace game {

void ComboEffectUI::Init(int combo_count) {
    // A label that the prefab lacks is skipped without an error.
    auto set = [this](const char* path, const std::string& text) {
        if (engine::Text* label = find_component<engine::Text>(path, nullptr, /*check_error=*/false))
            label->SetText(text);
    };
    set("Number", platform::Format("+{0}", combo_count));
    set("Combo/Number_Cmobo", std::to_string(combo_count));
    set("Combo/Number_Combo_lingt", std::to_string(combo_count));
    _life_duration = kLifeSeconds;
    _ending = false;
}

void ComboEffectUI::Update() {
    if (_ending) return;
    _life_duration -= engine::Time::DeltaTime();
    if (_life_duration > 0.f) return;
    // Set before DestroySelf so that a further Update cannot ask for destruction twice.
    _ending = true;
    DestroySelf();
}

}  // namespace game
