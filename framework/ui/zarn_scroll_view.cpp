/*
 * Remembers where and when a press began and, on release, decides whether it was a tap. A tap is
 * passed to the subscribed empty buttons found by a raycast at the release point, after the base
 * scroll view has handled the release.
 */
#include "framework/ui/zarn_scroll_view.h"

#include <cmath>

#include "engine/object.h"
#include "engine/ui_raycast.h"
#include "framework/ui/zarn_empty_button.h"
#include "framework/ui/zarn_empty_raycast.h"
#include "platform/clock.h"

namespace vexa {

void ZarnScrollView::OnPointerDown(const engine::PointerEventData& press) {
    IsTouched = true;
    LastTouchPoint = press.position;
    LastDownTime = platform::CurrentClock().UtcNowMs();
    if (OnTapScreen) OnTapScreen();
    ScrollRect::OnPointerDown(press);
}

void ZarnScrollView::OnPointerUp(const engine::PointerEventData& release) {
    IsTouched = false;
    ScrollRect::OnPointerUp(release);
    const std::uint64_t now = platform::CurrentClock().UtcNowMs();
    // Drops touches under 50 ms; a hold of any greater length can still be a tap. The first test
    // covers a clock that moved back, where the unsigned subtraction would wrap to a huge value.
    if (now < LastDownTime || now - LastDownTime < static_cast<std::uint64_t>(MinTapTime)) return;
    const float dx = release.position.x - LastTouchPoint.x;
    const float dy = release.position.y - LastTouchPoint.y;
    // A move of 60 by 80 pixels is 100 and counts as a tap; 72 by 96 is exactly 120 and does not.
    if (std::sqrt(dx * dx + dy * dy) < MaxTapDistance) OnTapClick(release);
}

void ZarnScrollView::OnTapClick(const engine::PointerEventData& release) {
    for (const engine::RaycastResult& hit : engine::RaycastAll(GetEngine(), release.position)) {
        if (!hit.object) continue;
        auto* button = hit.object->GetComponent<ZarnEmptyButton>();
        if (button && button->HasSubscribers()) {
            ++_dispatched;
            button->OnClick();
        }
    }
}

void RegisterTouchAreaComponents() {
    engine::ComponentFactory::Register<ZarnEmptyRaycast>("ZarnEmptyRaycast");
    engine::ComponentFactory::Register<ZarnEmptyButton>("ZarnEmptyButton");
    engine::ComponentFactory::Register<ZarnScrollView>("ZarnScrollView");
}

}  // namespace vexa
