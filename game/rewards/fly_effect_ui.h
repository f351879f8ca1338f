#pragma once
#include <functional>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "engine/ui_image.h"
#include "framework/ui/base_effect_ui.h"

namespace game {

// One sprite flying from a start to a target on a random cubic curve, after a delay; its user is
// called back once it has landed.
class FlyEffectUI : public vexa::BaseEffectUI {
public:
    virtual void Init(engine::Vector2 start, engine::Vector2 target, float duration, float delay,
                      std::function<void()> callback);
    // The vector turned counter-clockwise by the angle.
    static engine::Vector2 Rotate(engine::Vector2 v, float degrees);
    // The point of the cubic curve at t in 0..1.
    engine::Vector2 CurvePoint(float t) const;

    engine::Vector2 ControlPosition1() const { return _control_position_1; }
    engine::Vector2 ControlPosition2() const { return _control_position_2; }

    void Update() override;
    // A copy flies once its caller starts it: nothing to list.
    static void VisitFields(engine::FieldVisitor<FlyEffectUI> auto&) {}

protected:
    // The curve's bend, drawn from the game's random source.
    float random_bend() const;

private:
    engine::Vector2 _src_position;
    engine::Vector2 _control_position_1;
    engine::Vector2 _control_position_2;
    engine::Vector2 _target_position;
    engine::Vector2 _rv1, _rv2;
    float _duration = 0.f;
    float _delay = 0.f;
    float _escape_time = 0.f;
    std::function<void()> _callback;
    bool _init_finished = false;
    // Each frame of the flight reads and sets the world position.
    engine::Transform::KeptAbove _above;
};

// A flying sprite that also shows a chosen icon of the common atlas.
class FlyTargetUI : public FlyEffectUI {
public:
    void Init(engine::Vector2 start, engine::Vector2 target, float duration, float delay,
              std::function<void()> callback) override;
    void SetFlyEffectImage(const std::string& image_name);
    static void VisitFields(engine::FieldVisitor<FlyTargetUI> auto& v) {
        engine::InheritFields<FlyEffectUI>(v);
    }

private:
    engine::Ref<engine::Image> _image;
};

// A plain effect template spawned by a scene (a burst over a dish, a happy customer).
class CommonEffectUI : public vexa::BaseEffectUI {
public:
    static void VisitFields(engine::FieldVisitor<CommonEffectUI> auto&) {}
};

}  // namespace game
