/*
 * Eases a scroll view's content until a listed cell reaches the wanted edge. ScrollTo picks the
 * target, resets the velocity and starts a timer; Update then moves the content by one damped step
 * per frame until the timer runs out. The goal is worked out afresh in each step, and a target
 * index of -1 means idle.
 */
#include "game/lobby/scroll_view_controller_ui.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_layout.h"
#include "engine/ui_scroll_rect.h"

namespace game {

void ScrollViewControllerUI::on_create() {
    _scroll_rect = GetObject().GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = _scroll_rect.Get();
    _content_rt = scroll ? scroll->Content() : nullptr;
    if (!scroll) warning("on_create: {0} has no scroll view to control", GetObject().Name());
    _cell_list.clear();
    _smooth_time = DefaultSmoothTime;
    _scroll_time = DefaultSmoothTime;
    _velocity = {};
    _target_index = -1;
    _offset = 0;
}

void ScrollViewControllerUI::AddCell(engine::RectTransform* cell) { _cell_list.emplace_back(cell); }

void ScrollViewControllerUI::ClearCell() {
    _cell_list.clear();
    // The index refers to the list just emptied, so a running scroll is dropped with it.
    _target_index = -1;
}

// Resolves the cell to its first index in the list. The null check keeps a null argument from
// matching an entry whose object is gone.
void ScrollViewControllerUI::ScrollTo(const engine::RectTransform* cell, float time, int offset) {
    for (int i = 0; i < static_cast<int>(_cell_list.size()); ++i)
        if (cell && _cell_list[i].Get() == cell) {
            ScrollTo(i, time, offset);
            return;
        }
}

void ScrollViewControllerUI::ScrollTo(int index, float time, int offset) {
    if (index < 0 || index >= static_cast<int>(_cell_list.size())) return;
    _target_index = index;
    _offset = offset;
    _smooth_time = time;
    // A time of 0.1 gives a timer of 0.2 seconds, leaving the damping room to settle.
    _scroll_time = time + ExtraScrollTime;
    _velocity = {};
    // The goal is read from the cells' laid-out places, so they must be current now.
    engine::ForceUpdateCanvases(GetEngine());
}

void ScrollViewControllerUI::Update() { step(engine::Time::DeltaTime()); }

void ScrollViewControllerUI::step(float dt) {
    if (_target_index < 0) return;
    engine::ScrollRect* scroll = _scroll_rect.Get();
    engine::RectTransform* content = _content_rt.Get();
    engine::RectTransform* cell =
        _target_index < static_cast<int>(_cell_list.size()) ? _cell_list[_target_index].Get() : nullptr;
    // The view, the content or the cell may have been destroyed during the scroll; the target is
    // dropped instead of retried each frame.
    if (!scroll || !content || !cell) {
        _target_index = -1;
        return;
    }
    const engine::Transform& view = scroll->GetTransform();
    const engine::Vector3 c = view.InverseTransformPoint(content->WorldPosition());
    const engine::Vector3 p = view.InverseTransformPoint(cell->WorldPosition());
    engine::Vector2 position = content->AnchoredPosition();
    if (scroll->Horizontal()) {
        // Brings the cell's left edge to the content's origin, shifted by the offset. With c.x 0,
        // p.x 300, width 100 and pivot 0.5 the goal is -300 + 50 = -250; an offset of 20 makes it
        // -230.
        const float goal = c.x - p.x + (cell->Width() * cell->Pivot().x + static_cast<float>(_offset));
        position.x = engine::SmoothDamp(position.x, goal, _velocity.x, _smooth_time, dt);
    } else {
        // The vertical case uses the top edge. With c.y 0, p.y -300, height 100 and pivot 0.5 the
        // goal is 300 - 50 = 250, and an offset of 20 lowers it to 230.
        const float goal =
            c.y - p.y - (cell->Height() * (1.f - cell->Pivot().y) + static_cast<float>(_offset));
        position.y = engine::SmoothDamp(position.y, goal, _velocity.y, _smooth_time, dt);
    }
    content->SetAnchoredPosition(position);
    // Checked after the move, so the frame that finds the timer below zero still takes one last
    // step.
    if (_scroll_time < 0.f)
        _target_index = -1;
    else
        _scroll_time -= dt;
}

}  // namespace game
