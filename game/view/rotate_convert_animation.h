#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_template.h"

namespace game {

// Turns an animated progress value into a rotation between none and a target rotation.
class RotateConvertAnimation : public engine::Behaviour, public engine::Copyable {
public:
    engine::Quaternion RotateQuaternionDirection;
    float RotateProgress = 0.f;  // normally 0..1

    void Update() override;
    engine::Component& CopyTo(engine::Object& target) const override;

    // The normalised linear interpolation from a to b by t in 0..1, along the shorter way.
    static engine::Quaternion Nlerp(engine::Quaternion a, engine::Quaternion b, float t);

private:
    float _progress_dirty = 0.f;  // the progress last applied
};

}  // namespace game
