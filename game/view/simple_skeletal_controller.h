#pragma once
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/skeleton_animation.h"
#include "framework/core/vexa_behaviour.h"

namespace game {

// One animation to queue after the starting one.
struct SimpleSkeletalAnimation {
    std::string AnimationName;
    bool Loop = false;
    float Delay = 0.f;  // seconds
};

// Replays a skeletal animation's starting animation followed by a fixed sequence each time its
// object is enabled.
class SimpleSkeletalController : public vexa::VexaBehaviour {
public:
    std::vector<SimpleSkeletalAnimation> AnimationSequence;

    void OnEnable() override;
    static void VisitFields(engine::FieldVisitor<SimpleSkeletalController> auto& v) {
        v.Field(&SimpleSkeletalController::AnimationSequence, &SimpleSkeletalController::read_sequence);
    }

private:
    // "sequence": [{"name": "idle", "loop": true, "delay": 0.5}, ...].
    static void read_sequence(SimpleSkeletalController& controller, const engine::TemplateProperties& p);

    bool _created = false;
    engine::Ref<engine::SkeletonAnimation> _skeletal_view;
};

}  // namespace game
