#pragma once
#include "engine/component_fields.h"
#include "framework/ui/base_effect_ui.h"

namespace game {

// The "+n" burst over the last served food when a combo grows; it goes by itself after 2 seconds.
class ComboEffectUI : public vexa::BaseEffectUI {
public:
    static constexpr float kLifeSeconds = 2.f;

    void Init(int combo_count);
    float LifeDuration() const { return _life_duration; }
    void Update() override;

    static void VisitFields(engine::FieldVisitor<ComboEffectUI> auto&) {}

private:
    float _life_duration = 0.f;
    bool _ending = false;
};

}  // namespace game
