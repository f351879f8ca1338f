#pragma once
#include "engine/camera.h"
#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace game {

// Keeps a panel over a scene object: the object's place as one camera sees it, drawn through the
// panel's camera, plus an offset; renewed after every frame's updates.
class FollowUI : public vexa::BaseUI {
public:
    void init(engine::Object* target, engine::Camera* target_camera, engine::Camera* self_camera);
    // Follows with the engine's main camera for the target and its UI camera for the panel: the
    // cameras the entry behaviour makes and hands to the framework's start-up settings.
    void FollowSceneTransform(engine::Object* target);
    void SetFollowDiff(engine::Vector3 diff) { _follow_diff = diff; }
    void refresh();

    void LateUpdate() override;
    // A copy follows nothing until told what.
    static void VisitFields(engine::FieldVisitor<FollowUI> auto& v) {
        v.Field("follow_diff", &FollowUI::_follow_diff);
    }

private:
    engine::Ref<engine::Object> _target;
    engine::Ref<engine::Camera> _target_camera;
    engine::Ref<engine::Camera> _self_camera;
    engine::Vector3 _follow_diff;
};

}  // namespace game
