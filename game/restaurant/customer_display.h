#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "framework/ui/base_ui.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

// The visible character of a guest: a piece on a copy of the character's template, playing its
// skeletal animations and walking it across the playfield.
class CustomerDisplay : public vexa::BaseUI {
public:
    // The track the guest's actions play on.
    static constexpr int kActionTrack = 1;

    struct DelayCallback {
        std::function<void()> Callback;
        float Duration = 0.f;
    };

    // False when the skeleton has no such skin.
    bool SetSkin(const std::string& skin);
    // Plays the clip; with a duration above 0 the callback runs that many seconds later, otherwise
    // once when the clip completes. False when the clip could not be set.
    bool Play(const std::string& animation, bool loop, std::function<void()> callback, float duration);
    // Walks the character to local x at `speed` units a second, drawn behind the other characters.
    void WalkTo(float x, float speed, std::function<void()> callback);
    void Pause();
    void Resume();
    // Runs the delayed callbacks.
    void Tick(float dt);
    bool IsWalking() const { return _walk_tween != nullptr; }
    const std::string& CurrentAnimationName() const { return _current_animation_name; }
    engine::SkeletonAnimation* Skeleton() const { return _skeleton; }

    static void VisitFields(engine::FieldVisitor<CustomerDisplay> auto&) {}

protected:
    void on_create() override;

private:
    bool play(const std::string& animation, bool loop);

    engine::SkeletonAnimation* _skeleton = nullptr;
    std::string _current_animation_name;
    std::function<void()> _complete_callback;
    std::vector<DelayCallback> _delay_callback_list;
    engine::TweenHandle _walk_tween;
    engine::ScopedConnection _complete;
};

}  // namespace game
