#pragma once
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace engine {
class ParticleEffect;
class RectTransform;
class RichTextLabel;
}  // namespace engine

namespace game {

// An event's counter on the HUD while its event runs: a number, the node its flights land on, and a
// burst with a pulse when one lands.
class LevelEventCounterUI : public vexa::BaseUI {
public:
    void Refresh(int count);
    // The number shown; 0 when the label holds no number.
    int GetCount() const;
    void PlayScaleAnim();
    engine::RectTransform* Target() const { return _target.Get(); }

protected:
    void on_create() override;

private:
    engine::Ref<engine::RichTextLabel> _text;
    engine::Ref<engine::RectTransform> _target;
    engine::Ref<engine::ParticleEffect> _particle;
};

// The food rush's count of served guests.
class FoodRushGameUI : public LevelEventCounterUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/FoodRush/FoodRushGameUI";
    static void VisitFields(engine::FieldVisitor<FoodRushGameUI> auto&) {}
};

// The weekly tournament's points of this level: a number, the node flying points land on, and a
// star burst with a pulse when they land.
class WeeklyRankGameUI : public vexa::BaseUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/WeeklyRank/WeeklyRankGameUI";
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseSeconds = 0.15f;
    static void VisitFields(engine::FieldVisitor<WeeklyRankGameUI> auto&) {}

    void Refresh(int count);
    // The number shown; 0 when the label holds no number.
    int GetCount() const;
    engine::RectTransform* GetTarget() const { return _target.Get(); }
    engine::RectTransform* Target() const { return GetTarget(); }
    void PlayScaleAnim();

protected:
    void on_create() override;

private:
    engine::Ref<engine::RichTextLabel> _text;
    engine::Ref<engine::RectTransform> _target;
    engine::Ref<engine::Object> _coin_star;
    float _scale = 1.f;  // the counter's own scale, which every pulse returns to
};

}  // namespace game
