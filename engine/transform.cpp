#include "engine/transform.h"

#include "engine/object.h"

namespace engine {

const Transform* Transform::parent() const {
    const Object* p = _owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::Rotate(Vector3 axis, float degrees) {
    _local_rotation = _local_rotation * Quaternion::AngleAxis(degrees, axis);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 in_parent = _local_rotation.Rotate(Scale(local, _local_scale)) + _local_position;
    const Transform* p = parent();
    return p ? p->TransformPoint(in_parent) : in_parent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* p = parent();
    return InverseTransformPointFromParent(p ? p->InverseTransformPoint(world) : world);
}

Vector3 Transform::InverseTransformPointFromParent(Vector3 in_parent) const {
    const Vector3 v = _local_rotation.Inverse().Rotate(in_parent - _local_position);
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
