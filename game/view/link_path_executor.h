#pragma once
#include <functional>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/core/vexa_behaviour.h"
#include "game/view/link_path.h"

namespace game {

// Moves its object along a LinkPath at a speed asked each step, and reports the arrival once.
// Its owner drives it with Tick.
class LinkPathExecutor : public vexa::VexaBehaviour {
public:
    // World units per second.
    using SpeedValueDelegate = std::function<float()>;

    void StartExecute(LinkPath* path, std::function<void()> on_arrived,
                      SpeedValueDelegate speed_value_delegate);
    void Tick(float dt);
    void Pause() { _is_pause = true; }
    void Resume() { _is_pause = false; }

    bool IsArrived() const { return _is_arrived; }
    bool IsPaused() const { return _is_pause; }
    int NextPathPointIndex() const { return _next_path_point_index; }

    // A copy walks nothing until its owner starts it.
    static void VisitFields(engine::FieldVisitor<LinkPathExecutor> auto&) {}

private:
    // Moves for up to `t` seconds; answers the seconds left over for the next segment.
    float move_step(float t);

    engine::Ref<LinkPath> _current_execute_path;
    int _next_path_point_index = 0;
    bool _is_pause = false;
    bool _is_arrived = false;
    std::function<void()> _on_arrived;
    SpeedValueDelegate _speed_value_delegate;
};

}  // namespace game
