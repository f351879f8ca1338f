/*
 * Turns RotateProgress into a local rotation between no rotation and RotateQuaternionDirection.
 * Update compares the progress with the one last applied and goes through Nlerp only when it
 * differs, so a new target alone does not show until the progress changes too.
 */
#include "game/view/rotate_convert_animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace game {

engine::Quaternion RotateConvertAnimation::Nlerp(engine::Quaternion a, engine::Quaternion b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float s = dot < 0.f ? -t : t;  // q and -q are the same rotation: take the nearer one
    const float r = 1.f - t;
    engine::Quaternion q{r * a.x + s * b.x, r * a.y + s * b.y, r * a.z + s * b.z, r * a.w + s * b.w};
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Reached, for example, with an all-zero target at t = 1; the identity is returned instead of
    // dividing by zero.
    if (len <= 0.f) return {};
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

void RotateConvertAnimation::Update() {
    // The last applied value starts at 0, so an object whose progress is still 0 keeps the
    // rotation it came with.
    if (RotateProgress == _progress_dirty) return;
    _progress_dirty = RotateProgress;
    GetTransform().SetLocalRotation(Nlerp({}, RotateQuaternionDirection, RotateProgress));
}

void RotateConvertAnimation::read_direction(RotateConvertAnimation& rotate,
                                            const engine::TemplateProperties& p) {
    const std::string text = p.GetJson("direction");
    if (text.empty()) return;
    try {
        // Malformed text and elements that are not numbers both throw, and like a wrong shape they
        // end at the report below, with the target unchanged.
        const auto json = nlohmann::json::parse(text);
        if (json.is_array() && json.size() == 4) {
            rotate.RotateQuaternionDirection = {json[0].get<float>(), json[1].get<float>(),
                                                json[2].get<float>(), json[3].get<float>()};
            return;
        }
    } catch (const nlohmann::json::exception&) {
    }
    engine::ReportMessage(engine::LogSeverity::Error,
                          "RotateConvertAnimation: \"direction\" is not [x, y, z, w]");
}

}  // namespace game
