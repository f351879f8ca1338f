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

    Vector3 LocalPosition() const { return _frame.position; }
    void SetLocalPosition(Vector3 p) { _frame.position = p; }
    Vector3 LocalScale() const { return _frame.scale; }
    void SetLocalScale(Vector3 s) { _frame.scale = s; }
    Quaternion LocalRotation() const { return _frame.rotation; }
    void SetLocalRotation(Quaternion r) { _frame.rotation = r; }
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
    // One after another, in this order: a walk up or down the tree loads a node's position, and its
    // scale, with the first part of the field after it in one load (transform.cpp).
    struct Frame {
        Vector3 position{};
        Vector3 scale = Vector3::One();
        Quaternion rotation{};
    };
    Object& _owner;
    Frame _frame;
};

}  // namespace engine
