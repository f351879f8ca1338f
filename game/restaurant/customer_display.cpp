/*
 * Drives a guest's figure on screen: its skeleton clips, its timed callbacks and its walk along
 * local x. A callback given to Play runs at the clip's Complete event when there is no duration,
 * otherwise when the countdown in Tick runs out. Walks run on their own tween, so Pause and Resume
 * hold the walk but neither the clip nor the countdowns.
 */
#include "game/restaurant/customer_display.h"

#include <cmath>
#include <utility>

#include "engine/object.h"
#include "engine/skeleton_animation.h"
#include "engine/tweens.h"

namespace game {

void CustomerDisplay::on_create() {
    _delay_callback_list.clear();
    _skeleton = GetObject().GetComponentInChildren<engine::SkeletonAnimation>(/*include_inactive=*/true);
    if (!_skeleton) return;
    const engine::Ref<CustomerDisplay> self(this);
    _complete = engine::ScopedConnection(
        _skeleton->Complete(), _skeleton->Complete().Connect([self](int, const std::string& name) {
            CustomerDisplay* me = self.Get();
            if (!me || name != me->_current_animation_name || !me->_complete_callback) return;
            // Emptied before the call, because the callback may call Play and store a successor
            // that a later reset would wipe.
            auto callback = std::exchange(me->_complete_callback, nullptr);
            callback();
        }));
}

bool CustomerDisplay::SetSkin(const std::string& skin) {
    if (!_skeleton || !_skeleton->SetSkin(skin)) return false;
    _skeleton->SetToSetupPose();
    _skeleton->Update(0.f);
    return true;
}

bool CustomerDisplay::play(const std::string& animation, bool loop) {
    if (animation.empty()) return false;
    if (!_skeleton || !_skeleton->SetAnimation(kActionTrack, animation, loop)) {
        if (_skeleton) warning("the character has no animation \"{0}\"", animation);
        // With no current name, a Complete event from an earlier clip no longer matches and cannot
        // run the stored callback.
        _current_animation_name.clear();
        return false;
    }
    _current_animation_name = animation;
    return true;
}

bool CustomerDisplay::Play(const std::string& animation, bool loop, std::function<void()> callback,
                           float duration) {
    const bool started = play(animation, loop);
    if (duration <= 0.f) {
        _complete_callback = std::move(callback);
    } else if (callback) {
        // A timed action ends on time whether or not its clip could play: a guest never waits on a clip.
        _delay_callback_list.push_back({std::move(callback), duration});
    }
    return started;
}

void CustomerDisplay::Tick(float dt) {
    for (size_t i = 0; i < _delay_callback_list.size();) {
        _delay_callback_list[i].Duration -= dt;
        // An entry fires only below zero: 0.5 s at 0.25 s per tick reaches 0 on the second tick
        // and fires on the third.
        if (_delay_callback_list[i].Duration >= 0.f) {
            ++i;
            continue;
        }
        auto callback = std::move(_delay_callback_list[i].Callback);
        // Removed before the call, since the callback may append entries and move the vector's
        // storage. The index stays put, as the next entry slides into it.
        _delay_callback_list.erase(_delay_callback_list.begin() + static_cast<std::ptrdiff_t>(i));
        if (callback) callback();
    }
}

void CustomerDisplay::WalkTo(float x, float speed, std::function<void()> callback) {
    engine::Object& self = GetObject();
    const int sibling = self.SiblingIndex();
    self.SetSiblingIndex(0);
    if (_walk_tween) engine::Tweens::Kill(_walk_tween);
    const float from = self.GetTransform().LocalPosition().x;
    // From x 300 to -100 at speed 200 takes 2 s; a speed of zero or less gives a zero-length
    // tween.
    const float seconds = speed > 0.f ? std::fabs(from - x) / speed : 0.f;
    const engine::Ref<CustomerDisplay> me(this);
    _walk_tween = engine::Tweens::LocalMoveX(self, x, seconds);
    _walk_tween->SetEase(engine::Ease::Linear);
    _walk_tween->OnComplete([me, sibling, callback = std::move(callback)] {
        if (CustomerDisplay* display = me.Get()) {
            // Cleared before the callback, so that a walk started there does not kill this
            // finished tween.
            display->_walk_tween = nullptr;
            display->GetObject().SetSiblingIndex(sibling);
        }
        if (callback) callback();
    });
}

void CustomerDisplay::Pause() {
    if (_walk_tween) _walk_tween->Pause();
}

void CustomerDisplay::Resume() {
    if (_walk_tween) _walk_tween->Play();
}

}  // namespace game
