#pragma once
#include <string_view>

#include "engine/ref.h"

namespace vexa {
class UIManager;
}

namespace game {

class GuideArrowUI;
class GuideMaskUI;
class GuideNpcSayUI;
class GuideTouchAnywhereUI;

// One tutorial's own overlays: root panels on the Guide layer, made once at its start, kept across
// scene changes and hidden until a step shows them.
struct GuideOverlaySet {
    static constexpr std::string_view MaskPath = "Guide/GuideMask";
    static constexpr std::string_view NpcPath = "Guide/GuideNpc";
    static constexpr std::string_view ArrowPath = "Guide/GuideArrow";
    static constexpr std::string_view TouchAnywherePath = "Guide/GuideTouchAnywhere";

    engine::Ref<GuideMaskUI> Mask;
    engine::Ref<GuideNpcSayUI> NpcSay;
    engine::Ref<GuideArrowUI> Arrow;
    engine::Ref<GuideTouchAnywhereUI> TouchAnywhere;  // only when asked for

    // Mask, bubble and finger at sorting offsets 0, 1 and 2, and the touch catcher at 3 when
    // `with_touch_anywhere`; a panel whose template cannot be made stays null (logged).
    static GuideOverlaySet Create(vexa::UIManager& ui, bool with_touch_anywhere);
};

}  // namespace game
