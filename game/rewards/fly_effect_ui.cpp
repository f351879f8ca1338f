/*
 * Moves a sprite along a cubic Bezier curve and reports its landing. Init sets the two ends, draws
 * the bend and arms the flight. Update then runs down the delay, moves the sprite each frame and,
 * on the frame after the curve's end, calls back once.
 */
#include "game/rewards/fly_effect_ui.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/time.h"
#include "engine/ui_image.h"
#include "framework/core/service_registry.h"
#include "game/model/services/game_random.h"

namespace game {

namespace {
// 45 degrees clockwise.
engine::Vector2 turn_clockwise_45(engine::Vector2 v) {
    constexpr float k = 0.70710677f;
    return {(v.x + v.y) * k, (v.y - v.x) * k};
}
engine::Vector2 lerp(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }
}  // namespace

float FlyEffectUI::random_bend() const { return Services().Get<GameRandom>().Range(0.3f, 0.7f); }

void FlyEffectUI::Init(engine::Vector2 start, engine::Vector2 target, float duration, float delay,
                       std::function<void()> callback) {
    _src_position = start;
    _target_position = target;
    _duration = duration;
    _delay = delay;
    _callback = std::move(callback);
    const engine::Vector3 at = GetTransform().Position();
    GetTransform().SetPosition({start.x, start.y, at.z});
    const float r = random_bend();
    // The handles lie on opposite sides of the straight line, which gives an S shape. From (0,0)
    // to (100,0) with r = 0.5 they are about (35.4,-35.4) and (64.6,35.4).
    _control_position_1 = start + turn_clockwise_45(target - start) * r;
    _control_position_2 = target + turn_clockwise_45(start - target) * r;
    _rv1 = _control_position_1;
    _rv2 = _control_position_2;
    _escape_time = 0.f;
    _init_finished = true;
}

engine::Vector2 FlyEffectUI::Rotate(engine::Vector2 v, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

engine::Vector2 FlyEffectUI::CurvePoint(float t) const {
    const engine::Vector2 a = lerp(_src_position, _control_position_1, t);
    const engine::Vector2 b = lerp(_control_position_1, _control_position_2, t);
    const engine::Vector2 c = lerp(_control_position_2, _target_position, t);
    return lerp(lerp(a, b, t), lerp(b, c, t), t);
}

void FlyEffectUI::Update() {
    if (!_init_finished) return;
    const float dt = engine::Time::DeltaTime();
    if (_delay > 0.f) {
        // Time beyond the delay is dropped, and the flight starts on the next frame.
        _delay -= dt;
        return;
    }
    if (_escape_time < _duration) {
        _escape_time += dt;
        // The division is reached only with a duration above zero; capping t makes the last step
        // end on the target.
        const float t = std::min(1.f, _escape_time / _duration);
        const engine::Vector2 at = CurvePoint(t);
        engine::Transform& transform = GetTransform();
        transform.SetPosition({at.x, at.y, transform.Position(_above).z}, _above);
        return;
    }
    // Landed: the user is told once (it normally destroys us right there).
    _init_finished = false;
    // The member is emptied before the call because the callback may destroy this object; the
    // local keeps the function alive while it runs.
    if (auto callback = std::exchange(_callback, nullptr)) callback();
}

void FlyTargetUI::Init(engine::Vector2 start, engine::Vector2 target, float duration, float delay,
                       std::function<void()> callback) {
    // SetFlyEffectImage works on this reference, so it has to be called after Init.
    _image = GetObject().GetComponent<engine::Image>();
    FlyEffectUI::Init(start, target, duration, delay, std::move(callback));
}

void FlyTargetUI::SetFlyEffectImage(const std::string& image_name) {
    engine::Image* image = _image.Get();
    if (!image || image_name.empty()) return;
    if (auto sprite = find_sprite("CommonAtlas", image_name)) image->SetSprite(sprite);
}

}  // namespace game
