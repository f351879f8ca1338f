/*
 * Plays a randomly picked animation after a random pause, again and again. prepare_next_play
 * switches the view off and draws the next wait, name and position; Update counts the wait down
 * and starts the animation, and the view's completion signal leads back to prepare_next_play.
 */
#include "game/view/random_time_skeletal_controller.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "framework/core/service_registry.h"
#include "game/model/services/game_random.h"

namespace game {

// Creation waits for the first enable, when a template copy has its properties.
void RandomTimeSkeletalController::OnEnable() {
    if (_created) return;
    _created = true;
    on_create();
}

void RandomTimeSkeletalController::on_create() {
    _skeletal_view = GetObject().GetComponent<engine::SkeletonAnimation>();
    _next_play_time = 0.f;
    _next_play_animation_name.clear();
    _next_play_animation_pos = {};
    _escape_time = 0.f;
    engine::SkeletonAnimation* view = _skeletal_view.Get();
    if (!view) {
        warning("{0}: no skeletal animation on the object", GetObject().Name());
        return;
    }
    _complete_id = view->Complete().Connect([this](int, const std::string&) { prepare_next_play(); });
    // With no names given, the view's starting animation becomes the only choice, so the pick has
    // something to choose from.
    if (RandomAnimationNameList.empty()) RandomAnimationNameList = {view->StartingAnimation()};
    prepare_next_play();
}

// The generator is made at first use, with a seed from the shared GameRandom service, and then
// kept.
engine::Random& RandomTimeSkeletalController::random() {
    if (!_random) _random.emplace(Services().Get<GameRandom>().NextSeed());
    return *_random;
}

void RandomTimeSkeletalController::prepare_next_play() {
    if (auto* view = _skeletal_view.Get()) view->SetEnabled(false);
    engine::Random& draws = random();
    // The wait must stay above zero, because Update takes zero to mean that no play is waiting.
    _next_play_time = std::max(0.001f, draws.Range(MinGapTime, MaxGapTime));
    const int pick = draws.Range(0, static_cast<int>(RandomAnimationNameList.size()));
    _next_play_animation_name =
        RandomAnimationNameList.empty() ? std::string() : RandomAnimationNameList[static_cast<size_t>(pick)];
    // The position is drawn even when randomPos is off, so each round makes the same sequence of
    // calls on the generator.
    const int x = draws.Range(0, 1664);
    const int y = draws.Range(-200, -80);
    _next_play_animation_pos = {x, y};
    _escape_time = 0.f;
}

void RandomTimeSkeletalController::Update() {
    if (_next_play_time <= 0.f) return;
    _escape_time += engine::Time::DeltaTime();
    if (_escape_time < _next_play_time) return;
    // Cleared before playing, so Update stays idle until the completion signal prepares the next
    // round.
    _next_play_time = 0.f;
    engine::SkeletonAnimation* view = _skeletal_view.Get();
    if (!view) return;
    view->SetEnabled(true);
    if (randomPos) {
        if (auto* rect = GetObject().GetComponent<engine::RectTransform>()) {
            rect->SetAnchoredPosition({static_cast<float>(_next_play_animation_pos.x),
                                       static_cast<float>(_next_play_animation_pos.y)});
            engine::Vector3 local = GetTransform().LocalPosition();
            local.z = 0.f;
            GetTransform().SetLocalPosition(local);
        }
    }
    view->ClearTracks();
    view->SetAnimation(0, _next_play_animation_name, false);
}

void RandomTimeSkeletalController::OnDestroy() {
    // The connected lambda captures this object, so it must not stay connected after destruction.
    if (auto* view = _skeletal_view.Get(); view && _complete_id != 0)
        view->Complete().Disconnect(_complete_id);
    _complete_id = 0;
}

}  // namespace game
