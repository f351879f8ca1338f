#pragma once
#include "engine/fwd.h"
#include "engine/math.h"

namespace engine {

// Position, rotation and scale of an object relative to its parent.
class Transform {
public:
    explicit Transform(Object& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return _owner; }

    Vector3 LocalPosition() const { return _local_position; }
    void SetLocalPosition(Vector3 p) { _local_position = p; }
    Vector3 LocalScale() const { return _local_scale; }
    void SetLocalScale(Vector3 s) { _local_scale = s; }
    Quaternion LocalRotation() const { return _local_rotation; }
    void SetLocalRotation(Quaternion r) { _local_rotation = r; }
    void Rotate(Vector3 axis, float degrees);

    Vector3 Position() const;  // world space
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    Vector3 LossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // A point in the parent's space taken into this one's: InverseTransformPoint is this step from the
    // root down, so a walk down the tree can carry the point instead of starting again at each node.
    Vector3 InverseTransformPointFromParent(Vector3 in_parent) const;

private:
    const Transform* parent() const;
    Object& _owner;
    Vector3 _local_position{};
    Vector3 _local_scale = Vector3::One();
    Quaternion _local_rotation{};
};

}  // namespace engine
