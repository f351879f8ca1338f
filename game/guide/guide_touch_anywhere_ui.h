#pragma once
#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/ui_pointer.h"
#include "framework/ui/base_ui.h"
#include "game/guide/guide_mask_ui.h"

namespace engine {
class RectTransform;
}

namespace game {

// A full-screen touch catcher for tutorial steps that go on at any touch: every touch counts as
// inside. Its "Target" rectangle is where the world-map tutorial points meanwhile.
class GuideTouchAnywhereUI : public vexa::BaseUI, public engine::PointerDownHandler {
public:
    engine::RectTransform* Target() const { return _target.Get(); }
    const GuideMaskUI::TouchCallback& OnTouchMaskEvent() const { return _on_touch_mask_event; }
    void SetOnTouchMaskEvent(GuideMaskUI::TouchCallback callback) { _on_touch_mask_event = std::move(callback); }

    void OnPointerDown(const engine::PointerEventData& event) override;

    static void VisitFields(engine::FieldVisitor<GuideTouchAnywhereUI> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::RectTransform> _target;
    GuideMaskUI::TouchCallback _on_touch_mask_event;
};

// A skip panel with a target rectangle; no tutorial shows it.
class GuideSkipUI : public vexa::BaseUI {
public:
    engine::RectTransform* Target() const { return _target.Get(); }
    static void VisitFields(engine::FieldVisitor<GuideSkipUI> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::RectTransform> _target;
};

}  // namespace game
