/*
 * Reports every touch on the panel as one inside the hole, without a hit test, and looks up the
 * target rectangles of both panels.
 */
#include "game/guide/guide_touch_anywhere_ui.h"

#include "engine/rect_transform.h"

namespace game {

void GuideTouchAnywhereUI::on_create() { _target = find_component<engine::RectTransform>("Target"); }

void GuideTouchAnywhereUI::OnPointerDown(const engine::PointerEventData& event) {
    if (_on_touch_mask_event) _on_touch_mask_event(GameGuideTouchMask::Within, {}, event.position);
}

void GuideSkipUI::on_create() { _target = find_component<engine::RectTransform>("Target"); }

}  // namespace game
