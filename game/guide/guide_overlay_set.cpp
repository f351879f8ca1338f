/*
 * Makes one tutorial's overlay panels, hides each as soon as it exists, and hands them back
 * together.
 */
#include "game/guide/guide_overlay_set.h"

#include <string>

#include "framework/core/logger.h"
#include "framework/ui/ui_manager.h"
#include "game/guide/guide_arrow_ui.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/guide/guide_touch_anywhere_ui.h"

namespace game {

namespace {

// A failure is logged and gives null without stopping the others, so users of the set have to
// check each panel before calling it.
template <class T>
T* create(vexa::UIManager& ui, std::string_view path, int sorting_order_offset) {
    T* panel = ui.CreateRootUI<T>(std::string(path), vexa::UILayer::Guide, /*dont_cleanup=*/true,
                                  sorting_order_offset);
    if (!panel) {
        vexa::Logger::Error("GuideOverlaySet: the overlay {0} could not be made", path);
        return nullptr;
    }
    panel->Hide();
    return panel;
}

}  // namespace

GuideOverlaySet GuideOverlaySet::Create(vexa::UIManager& ui, bool with_touch_anywhere) {
    GuideOverlaySet set;
    set.Mask = create<GuideMaskUI>(ui, MaskPath, 0);
    set.NpcSay = create<GuideNpcSayUI>(ui, NpcPath, 1);
    set.Arrow = create<GuideArrowUI>(ui, ArrowPath, 2);
    // The highest offset of the four puts the catcher above the mask, the bubble and the finger;
    // otherwise this member stays null.
    if (with_touch_anywhere) set.TouchAnywhere = create<GuideTouchAnywhereUI>(ui, TouchAnywherePath, 3);
    return set;
}

}  // namespace game
