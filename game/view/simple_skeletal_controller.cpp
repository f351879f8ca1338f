#include "game/view/simple_skeletal_controller.h"

#include "engine/object.h"

namespace game {

void SimpleSkeletalController::OnEnable() {
    if (!_created) {
        _created = true;
        _skeletal_view = GetObject().GetComponent<engine::SkeletonAnimation>();
    }
    engine::SkeletonAnimation* view = _skeletal_view.Get();
    if (!view || view->StartingAnimation().empty()) return;
    view->ClearTracks();
    view->SetAnimation(0, view->StartingAnimation(), view->StartingLoop());
    for (const SimpleSkeletalAnimation& entry : AnimationSequence)
        view->AddAnimation(0, entry.AnimationName, entry.Loop, entry.Delay);
    view->Update(0.f);  // the first pose shows at once, not a frame later
}

engine::Component& SimpleSkeletalController::CopyTo(engine::Object& target) const {
    auto& copy = target.AddComponent<SimpleSkeletalController>();
    copy.AnimationSequence = AnimationSequence;
    return copy;
}

}  // namespace game
