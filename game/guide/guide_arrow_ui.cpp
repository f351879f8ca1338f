/*
 * Points a finger and a ring at a target and keeps the finger swinging with one endless tween.
 * PointTo places both parts and then calls Show, which takes the finger's position at that moment
 * as the start of the swing, so placing has to come first. The tween handle is the shared state:
 * whatever moves, hides or destroys the finger goes through stop_loop, so two loops do not fight
 * over one position.
 */
#include "game/guide/guide_arrow_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/rect_transform.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"

namespace game {

namespace {

constexpr engine::Vector3 kBeckon{30.f, -50.f, 0.f};
constexpr float kBeckonSeconds = 0.6f;

// Half the shorter side, the radius of the largest circle that fits; 0 without a rectangle, which
// PointTo takes as "leave the scale at 1".
float ring_half_side(const engine::Image& ring) {
    const auto* rect = ring.GetObject().GetComponent<engine::RectTransform>();
    return rect ? std::min(rect->Width(), rect->Height()) * 0.5f : 0.f;
}

}  // namespace

void GuideArrowUI::on_create() {
    _finger_image = find_component<engine::Image>("Image");
    _circle_image = find_component<engine::Image>("Circle");
    SetCircleVisible(false);
    _tweener = nullptr;
}

void GuideArrowUI::on_destroy() { stop_loop(); }

void GuideArrowUI::stop_loop() {
    if (_tweener) engine::Tweens::Kill(_tweener);
    _tweener = nullptr;
}

void GuideArrowUI::SetCircleVisible(bool value) {
    if (engine::Image* circle = _circle_image.Get()) circle->GetObject().SetActive(value);
}

void GuideArrowUI::Show() {
    if (!GetObject().ActiveSelf()) GetObject().SetActive(true);
    stop_loop();
    engine::Image* finger = _finger_image.Get();
    if (!finger) return;
    engine::Object& node = finger->GetObject();
    // Captured by value once: a finger at (100, 200) swings to (130, 150) and back until the loop
    // is killed.
    const engine::Vector3 from = node.GetTransform().LocalPosition();
    const engine::Vector3 to{from.x + kBeckon.x, from.y + kBeckon.y, 0.f};
    // The loop holds a reference that it checks on each tick, so a finger that is gone is skipped.
    const engine::Ref<engine::Object> target(&node);
    _tweener = engine::Tweens::Value(
        0.f, 1.f, kBeckonSeconds,
        [target, from, to](float t) {
            if (engine::Object* o = target.Get()) o->GetTransform().SetLocalPosition(from + (to - from) * t);
        },
        &node);
    _tweener->SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
}

void GuideArrowUI::Hide() {
    if (!GetObject().ActiveSelf()) return;
    stop_loop();
    GetObject().SetActive(false);
}

void GuideArrowUI::PointTo(engine::Vector3 pos, float radius, bool arrow_point_from_left_to_right) {
    if (engine::Image* circle = _circle_image.Get()) {
        engine::Transform& t = circle->GetObject().GetTransform();
        t.SetLocalPosition({pos.x, pos.y, t.LocalPosition().z});
        const float half = ring_half_side(*circle);
        // A 200 by 160 ring has a half side of 80, so a radius of 40 gives a scale of 0.5.
        const float s = half > 0.f ? radius / half : 1.f;
        t.SetLocalScale({s, s, t.LocalScale().z});
    }
    if (engine::Image* finger = _finger_image.Get()) {
        engine::Transform& t = finger->GetObject().GetTransform();
        const float mirror = arrow_point_from_left_to_right ? -1.f : 1.f;
        const engine::Vector3 scale = t.LocalScale();
        // The absolute value drops an earlier mirroring, so repeated calls with the same side do
        // not flip the finger back.
        t.SetLocalScale({mirror * std::abs(scale.x), scale.y, scale.z});
        // Stop the old loop first: it would move the finger back to where it started.
        stop_loop();
        // With a radius of 100 the finger stands 40 below the point and 40 to its right, or 40 to
        // its left when mirrored.
        t.SetLocalPosition({pos.x + 0.4f * radius * mirror, pos.y - 0.4f * radius, t.LocalPosition().z});
    }
    Show();
}

void GuideArrowUI::WorldPointTo(engine::Vector3 pos, float radius, bool arrow_point_from_left_to_right) {
    engine::Vector3 local = pos;
    const engine::Image* finger = _finger_image.Get();
    if (const engine::Object* parent = finger ? finger->GetObject().Parent() : nullptr)
        local = parent->GetTransform().InverseTransformPoint(pos);
    PointTo(local, radius, arrow_point_from_left_to_right);
    Show();
}

}  // namespace game
