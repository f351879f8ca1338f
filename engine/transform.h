#pragma once
#include <cstdint>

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

    // The transforms above one object, for a caller that reads or sets that object's world position
    // frame after frame: they are listed once, and again only after an object moved to another parent,
    // as an object is otherwise given its parent when it is made and is freed with it. Each step then
    // starts from the list, without a walk up the parents first; the answers are Position's and
    // SetPosition's bit for bit. Kept beside the one object it serves, and only while that object
    // lives: a freed object's memory may come back as another, under other parents.
    class KeptAbove {
    private:
        friend class Transform;
        static constexpr int kRoom = 15;  // deeper trees take the plain walk
        const Transform* _of = nullptr;
        std::uint64_t _moves = 0;
        int _count = 0;                       // below 0: more than the room
        const Transform* _nodes[kRoom] = {};  // the parent first
    };
    Vector3 Position(KeptAbove& above) const;
    void SetPosition(Vector3 world, KeptAbove& above);
    Quaternion Rotation() const;
    Vector3 LossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // A point in the parent's space taken into this one's: InverseTransformPoint is this step from the
    // root down, so a walk down the tree can carry the point instead of starting again at each node.
    Vector3 InverseTransformPointFromParent(Vector3 in_parent) const;

private:
    const Transform* parent() const;
    const KeptAbove& listed(KeptAbove& above) const;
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
