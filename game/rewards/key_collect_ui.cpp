/*
 * Runs the effect as one timed coroutine, while the clip's event separately delivers the collected
 * callback through OnKeyCollected.
 */
#include "game/rewards/key_collect_ui.h"

#include <utility>

#include "engine/animator.h"
#include "engine/tweens.h"

namespace game {

engine::Task KeyCollectUI::StartCollect(engine::Ref<engine::Object> target,
                                        std::function<void()> scroll_start, std::function<void()> collected) {
    // Stored before Play, so the clip's event finds it.
    _collected_callback = std::move(collected);
    if (auto* animator = GetObject().GetComponent<engine::Animator>()) animator->Play("Key_collect");
    co_await engine::WaitSeconds{StepSeconds};
    if (scroll_start) scroll_start();
    co_await engine::WaitSeconds{StepSeconds};
    engine::Vector3 to = GetTransform().Position();
    if (engine::Object* goal = target.Get()) {
        const engine::Vector3 at = goal->GetTransform().Position();
        // Keeps the key's own depth.
        to = {at.x, at.y, to.z};
    }
    auto move = engine::Tweens::MoveTo(GetObject(), to, FlySeconds);
    move->SetEase(engine::Ease::Linear);
    // Outlasts the 0.567 s flight by 0.1 s.
    co_await engine::WaitSeconds{EndSeconds};
    DestroySelf();
}

void KeyCollectUI::OnKeyCollected() {
    // Emptied before the call, so a repeated event does nothing.
    if (auto callback = std::exchange(_collected_callback, nullptr)) callback();
}

}  // namespace game
