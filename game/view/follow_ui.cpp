/*
 * Converts the target's position from its camera to the panel's and adds an offset. Both ways of
 * starting store their references and refresh at once; LateUpdate then repeats it, and a missing
 * target leaves the panel where it is.
 */
#include "game/view/follow_ui.h"

#include "framework/core/utils.h"

namespace game {

void FollowUI::init(engine::Object* target, engine::Camera* target_camera, engine::Camera* self_camera) {
    _target = target;
    _target_camera = target_camera;
    _self_camera = self_camera;
    refresh();
}

void FollowUI::FollowSceneTransform(engine::Object* target) {
    _target = target;
    _target_camera = engine::Camera::Main(GetEngine());
    _self_camera = engine::Camera::Ui(GetEngine());
    refresh();
}

void FollowUI::refresh() {
    engine::Object* target = _target.Get();
    if (!target) return;
    engine::Transform& self = GetTransform();
    self.SetPosition(vexa::Utils::ConvertPosition(target->GetTransform().Position(), _target_camera.Get(),
                                                  _self_camera.Get()));
    const engine::Vector3 local = self.LocalPosition();
    // SetPosition has just replaced the previous place, so the offset does not add up over frames.
    self.SetLocalPosition({local.x + _follow_diff.x, local.y + _follow_diff.y, _follow_diff.z});
}

void FollowUI::LateUpdate() { refresh(); }

}  // namespace game
