#pragma once
#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/math.h"

namespace game {

// Turns an animated progress value into a rotation between none and a target rotation.
class RotateConvertAnimation : public engine::Behaviour {
public:
    engine::Quaternion RotateQuaternionDirection;
    float RotateProgress = 0.f;  // normally 0..1

    void Update() override;
    static void VisitFields(engine::FieldVisitor<RotateConvertAnimation> auto& v) {
        v.Field(&RotateConvertAnimation::RotateQuaternionDirection, &RotateConvertAnimation::read_direction);
        v.Field("progress", &RotateConvertAnimation::RotateProgress);
    }

    // The normalised linear interpolation from a to b by t in 0..1, along the shorter way.
    static engine::Quaternion Nlerp(engine::Quaternion a, engine::Quaternion b, float t);

private:
    // "direction": [x, y, z, w].
    static void read_direction(RotateConvertAnimation& rotate, const engine::TemplateProperties& p);

    float _progress_dirty = 0.f;  // the progress last applied
};

}  // namespace game
