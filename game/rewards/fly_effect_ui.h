#pragma once
#include <functional>

#include "engine/math.h"
#include "engine/object_template.h"
#include "engine/ref.h"
#include "engine/ui_image.h"
#include "framework/ui/base_effect_ui.h"

namespace game {

// One sprite flying from a start to a target on a random cubic curve, after a delay; its user is
// called back once it has landed.
class FlyEffectUI : public vexa::BaseEffectUI, public engine::Copyable {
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
    engine::Component& CopyTo(engine::Object& target) const override;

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
};

// A flying sprite that also shows a chosen icon of the common atlas.
class FlyTargetUI : public FlyEffectUI {
public:
    void Init(engine::Vector2 start, engine::Vector2 target, float duration, float delay,
              std::function<void()> callback) override;
    void SetFlyEffectImage(const std::string& image_name);
    engine::Component& CopyTo(engine::Object& target) const override;

private:
    engine::Ref<engine::Image> _image;
};

// A plain effect template spawned by a scene (a burst over a dish, a happy customer).
class CommonEffectUI : public vexa::BaseEffectUI, public engine::Copyable {
public:
    engine::Component& CopyTo(engine::Object& target) const override {
        return target.AddComponent<CommonEffectUI>();
    }
};

}  // namespace game
