/*
 * Walks an object from point to point, spending each Tick's time across as many segments as it
 * covers. StartExecute places it on the first point and resets the progress; Tick repeats
 * move_step until no time is left, then calls the arrival callback.
 */
#include "game/view/link_path_executor.h"

#include <cmath>
#include <utility>

#include "engine/object.h"

namespace game {

void LinkPathExecutor::StartExecute(LinkPath* path, std::function<void()> on_arrived,
                                    SpeedValueDelegate speed_value_delegate) {
    _current_execute_path = path;
    _on_arrived = std::move(on_arrived);
    _speed_value_delegate = std::move(speed_value_delegate);
    _is_arrived = false;
    _next_path_point_index = 0;
    // With a null path Tick returns early and no arrival is reported; an empty path counts as
    // arrived at the first unpaused Tick with a positive dt.
    if (!path || path->PathPointList.empty()) return;
    engine::Transform& self = GetTransform();
    if (engine::Object* first = path->PathPointList.front().Get()) {
        const engine::Vector3 at = first->GetTransform().Position();
        // Only x and y follow the path; the object keeps its own z.
        self.SetPosition({at.x, at.y, self.Position().z});
    }
    _next_path_point_index = 1;
}

void LinkPathExecutor::Tick(float dt) {
    if (!_current_execute_path || _is_pause || _is_arrived) return;
    if (dt > 0.f) {
        float left = dt;
        do {
            left = move_step(left);
        } while (left > 0.f);
    }
    if (!_is_arrived) return;
    // Taken out first: the listener may start a new walk with a new callback.
    if (auto on_arrived = std::exchange(_on_arrived, nullptr)) on_arrived();
}

float LinkPathExecutor::move_step(float t) {
    LinkPath* path = _current_execute_path.Get();
    if (!path || _next_path_point_index >= static_cast<int>(path->PathPointList.size())) {
        _is_arrived = true;
        return 0.f;
    }
    engine::Object* next = path->PathPointList[static_cast<size_t>(_next_path_point_index)].Get();
    if (!next) {
        // A point removed from the scene is passed over without costing time.
        ++_next_path_point_index;
        return t;
    }
    const float speed = _speed_value_delegate ? _speed_value_delegate() : 1.f;
    if (speed <= 0.f) return 0.f;  // standing still: nothing to carry over

    engine::Transform& self = GetTransform();
    const engine::Vector3 from = self.Position();
    const engine::Vector3 to = next->GetTransform().Position();
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float step = speed * t;
    // The point lies at or beyond this step's reach, so all the time is used up here.
    if (distance >= step) {
        if (distance > 0.f) {
            const float f = step / distance;
            self.SetPosition({from.x + dx * f, from.y + dy * f, from.z});
        }
        return 0.f;
    }
    self.SetPosition({to.x, to.y, from.z});
    ++_next_path_point_index;
    // Distance not needed, turned back into time: at speed 2 with t 1 and a point 0.5 away, (2 -
    // 0.5) / 2 leaves 0.75 seconds.
    return (step - distance) / speed;
}

}  // namespace game
