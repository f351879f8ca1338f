#pragma once
#include <string_view>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "framework/ui/window_ui.h"

namespace game {

// The bubble that explains the four pre-level boosts: each one's name and icon, and its
// description once it is unlocked for the player, else the level that unlocks it. A tap outside the
// bubble closes it.
class BoostTipWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/PropTip";

    // One explained boost.
    class TipItemUI : public vexa::BaseUI {
    public:
        void Refresh(int boost_id);
        static void VisitFields(engine::FieldVisitor<TipItemUI> auto&) {}
    };

    // Places the bubble at a world point (the tip button's).
    void Init(engine::Vector3 position);

    static void VisitFields(engine::FieldVisitor<BoostTipWindow> auto&) {}

protected:
    void on_create() override;
};

}  // namespace game
