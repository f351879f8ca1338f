#pragma once
#include <cstdint>
#include <functional>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ui_scroll_rect.h"

namespace vexa {

// A scroll view that turns a short, nearly still touch into a click on every empty button under the
// finger, so list items stay clickable although the list takes the touch for scrolling.
class ZarnScrollView : public engine::ScrollRect {
public:
    using OnTapEventDelegate = std::function<void()>;
    static constexpr int MinTapTime = 50;           // milliseconds
    static constexpr float MaxTapDistance = 120.f;  // screen pixels

    bool IsTouched = false;
    engine::Vector2 LastTouchPoint;
    std::uint64_t LastDownTime = 0;  // clock milliseconds of the last press
    OnTapEventDelegate OnTapScreen;

    void OnPointerDown(const engine::PointerEventData& press) override;
    void OnPointerUp(const engine::PointerEventData& release) override;
    // The engine's click notification: the tap is dispatched from the release instead.
    void OnPointerClick(const engine::PointerEventData&) override {}
    // The tap dispatch of a release: every empty button under it with subscribers is clicked.
    void OnTapClick(const engine::PointerEventData& release);
    // Counts the empty buttons it clicked, for tests and diagnostics.
    int DispatchedTapCount() const { return _dispatched; }

    // A copy starts untouched, with no tap listener.
    static void VisitFields(engine::FieldVisitor<ZarnScrollView> auto& v) {
        engine::InheritFields<engine::ScrollRect>(v);
    }

private:
    int _dispatched = 0;
};

// Puts the touch-area types into the template component table: "ZarnEmptyRaycast",
// "ZarnEmptyButton", "ZarnScrollView".
void RegisterTouchAreaComponents();

}  // namespace vexa
