#include "engine/transform.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/object.h"

namespace engine {

namespace {

// A node's own turn of a point, and the turn back, as Quaternion::Rotate gives them bit for bit. Nearly
// every node keeps the rotation it was made with, (+0, +0, +0, 1), and each step of a walk up or down
// the tree then waits on a chain of products and sums that moves nothing: the point's parts come back
// as they were, save the signs of zeros, which the products of zeros and the sums of them decide.
// A part that is not finite makes those sums NaN: the full product takes such a point.
bool turns_nothing(const Quaternion& q) {
    return std::bit_cast<std::uint32_t>(q.x) == 0 && std::bit_cast<std::uint32_t>(q.y) == 0 &&
           std::bit_cast<std::uint32_t>(q.z) == 0 && q.w == 1.f;
}

bool finite(Vector3 v) {
    constexpr float kMax = std::numeric_limits<float>::max();
    return std::fabs(v.x) <= kMax && std::fabs(v.y) <= kMax && std::fabs(v.z) <= kMax;
}

Vector3 turn(const Quaternion& q, Vector3 v) {
    // Every product of the turn is a positive zero: a negative zero among the parts comes back positive.
    if (turns_nothing(q) && finite(v)) return {v.x + 0.f, v.y + 0.f, v.z + 0.f};
    return q.Rotate(v);
}

Vector3 turn_back(const Quaternion& q, Vector3 v) {
    if (turns_nothing(q) && finite(v)) {
        // The inverse's vector part is three negative zeros: a zero part of the point comes back
        // negative when it is negative, the part after it (y after x, z after y, x after z) is
        // negative too and the part before it is not.
        auto sign = [](float f) { return std::bit_cast<std::uint32_t>(f) >> 31; };
        const std::uint32_t sx = sign(v.x), sy = sign(v.y), sz = sign(v.z);
        auto part = [](float value, std::uint32_t negative) {
            return value != 0.f ? value : std::bit_cast<float>(negative << 31);
        };
        return {part(v.x, sx & sy & (sz ^ 1u)), part(v.y, sy & sz & (sx ^ 1u)),
                part(v.z, sz & sx & (sy ^ 1u))};
    }
    return q.Inverse().Rotate(v);
}

}  // namespace

const Transform* Transform::parent() const {
    const Object* p = _owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::Rotate(Vector3 axis, float degrees) {
    _local_rotation = _local_rotation * Quaternion::AngleAxis(degrees, axis);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 in_parent = turn(_local_rotation, Scale(local, _local_scale)) + _local_position;
    const Transform* p = parent();
    return p ? p->TransformPoint(in_parent) : in_parent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* p = parent();
    return InverseTransformPointFromParent(p ? p->InverseTransformPoint(world) : world);
}

Vector3 Transform::InverseTransformPointFromParent(Vector3 in_parent) const {
    const Vector3 v = turn_back(_local_rotation, in_parent - _local_position);
    // Most nodes keep a scale of one, and a division by one gives its dividend back exactly: skipping
    // it spares the dividers a wait on every step of a walk up or down the tree.
    auto safe_div = [](float a, float b) { return b == 1.f ? a : b == 0.f ? 0.f : a / b; };
    return {safe_div(v.x, _local_scale.x), safe_div(v.y, _local_scale.y), safe_div(v.z, _local_scale.z)};
}

Vector3 Transform::Position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(_local_position) : _local_position;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* p = parent();
    _local_position = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    const Transform* p = parent();
    return p ? p->Rotation() * _local_rotation : _local_rotation;
}

Vector3 Transform::LossyScale() const {
    const Transform* p = parent();
    return p ? Scale(p->LossyScale(), _local_scale) : _local_scale;
}

}  // namespace engine
