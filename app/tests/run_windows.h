#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "engine/object.h"
#include "engine/ui_input.h"
#include "framework/ui/base_ui.h"
#include "game/guide/game_guide_manager.h"
#include "game/guide/guide_manager.h"
#include "game/testing/window_taps.h"
#include "platform/clock.h"

namespace game::testing {

// The window of type T in the run; null while there is none.
template <class T>
T* RunWindow(GameProcess& run) {
    return FindGameWindow<T>(*run.GetGame().Framework().UIManager());
}

// The run's in-level tutorial; null before the guide manager is registered.
inline GameGuideManager* RunLevelTutorial(GameProcess& run) {
    auto* guides = run.Subsystem<GuideManager>();
    return guides ? guides->GameGuide() : nullptr;
}

// Touches where the running level tutorial waits, one every `every` frames, until no guide runs or
// `max_frames` have run; the touches made.
inline int FollowLevelTutorial(GameProcess& run, GameGuideManager& tutorial, int every, int max_frames) {
    int touches = 0;
    for (int frame = 0; frame < max_frames && tutorial.IsRunning(); ++frame) {
        if (frame % every == every - 1)
            if (auto point = tutorial.PendingTouchPoint()) {
                run.GetGame().UIInput->Tap(*point);
                ++touches;
            }
        run.RunFrames(1);
    }
    return touches;
}

// Runs `n` frames of `dt`, the test's settable clock moving with each (the buttons' debounce and the
// guides' waits read it).
inline void StepWithClock(GameProcess& run, platform::ManualClock& clock, float dt, int n = 1) {
    for (int i = 0; i < n; ++i) {
        clock.Advance(static_cast<std::uint64_t>(dt * 1000.f));
        run.RunFrames(1, dt);
    }
}
// Such frames until `done` holds or `max_frames` have run; whether it held.
inline bool StepWithClockUntil(GameProcess& run, platform::ManualClock& clock, float dt,
                               const std::function<bool()>& done, int max_frames) {
    for (int i = 0; i < max_frames && !done(); ++i) StepWithClock(run, clock, dt);
    return done();
}

// A player's taps on the windows of whole runs of the program, through each run's own touch
// dispatcher: at the centre of a node where it is drawn, delivered in the next frame.
class PlayerTaps {
public:
    // `clock`, the test's settable clock (null when the run keeps the real one), moves on by `gap_ms`
    // before each tap, so a button's debounce never drops one; `deliver` runs the frame that delivers
    // it, one frame of the run when empty.
    PlayerTaps(platform::ManualClock* clock, std::uint64_t gap_ms,
               std::function<void(GameProcess&)> deliver = {})
        : _clock(clock), _gap_ms(gap_ms), _deliver(std::move(deliver)) {}

    void TapScreen(GameProcess& run, engine::Vector2 point) {
        engine::UiInput* input = run.GetGame().UIInput;
        ASSERT_NE(input, nullptr) << "the program made no touch dispatcher";
        if (_clock) _clock->Advance(_gap_ms);
        input->Tap(point);
        _deliver ? _deliver(run) : run.RunFrames(1);
    }
    // At the node at `path` below the owner ("" is the owner itself), and the node (or one of its
    // children) must be what the tap hits.
    void TapAt(GameProcess& run, const vexa::BaseUI& owner, const std::string& path) {
        engine::Object* node = NodeBelow(owner, path);
        ASSERT_NE(node, nullptr) << path;
        tap_centre(run, *node, path);
    }
    void TapNode(GameProcess& run, engine::Object& node) { tap_centre(run, node, node.Name()); }

private:
    void tap_centre(GameProcess& run, engine::Object& node, const std::string& name) {
        const std::optional<engine::Vector2> point = CentreOnScreen(node, name);
        if (!point) return;
        TapScreen(run, *point);
        ASSERT_NE(run.GetGame().UIInput, nullptr);
        ASSERT_TRUE(LastTapHit(*run.GetGame().UIInput, node, name));
    }

    platform::ManualClock* _clock;
    std::uint64_t _gap_ms;
    std::function<void(GameProcess&)> _deliver;
};

}  // namespace game::testing
