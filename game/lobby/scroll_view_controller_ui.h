#pragma once
#include <vector>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

// Scrolls its scroll view so that a chosen cell comes into view, easing the content there over a
// short time instead of jumping.
class ScrollViewControllerUI : public vexa::BaseUI {
public:
    static constexpr float DefaultSmoothTime = 0.1f;
    // How long past the smoothing time the content keeps easing before the target is dropped.
    static constexpr float ExtraScrollTime = 0.1f;

    void AddCell(engine::RectTransform* cell);
    void ClearCell();
    int CellCount() const { return static_cast<int>(_cell_list.size()); }
    // Scrolls to the cell when it is in the list; nothing otherwise.
    void ScrollTo(const engine::RectTransform* cell, float time, int offset);
    void ScrollTo(int index, float time, int offset);
    int TargetIndex() const { return _target_index; }

    void Update() override;
    static void VisitFields(engine::FieldVisitor<ScrollViewControllerUI> auto&) {}

protected:
    void on_create() override;

private:
    void step(float dt);

    engine::Ref<engine::ScrollRect> _scroll_rect;
    engine::Ref<engine::RectTransform> _content_rt;
    std::vector<engine::Ref<engine::RectTransform>> _cell_list;
    float _smooth_time = DefaultSmoothTime;
    float _scroll_time = DefaultSmoothTime;
    engine::Vector3 _velocity{};
    int _target_index = -1;
    int _offset = 0;
};

}  // namespace game
