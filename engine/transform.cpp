#include "engine/transform.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One step up the tree and one down, each operation as it is written: the walks below take these for
// any node that turns or scales.
Vector3 step_up(const Quaternion& rotation, Vector3 scale, Vector3 position, Vector3 local) {
    return turn(rotation, Scale(local, scale)) + position;
}

Vector3 step_down(const Quaternion& rotation, Vector3 scale, Vector3 position, Vector3 in_parent) {
    const Vector3 v = turn_back(rotation, in_parent - position);
    // Most nodes keep a scale of one, and a division by one gives its dividend back exactly: skipping
    // it spares the dividers a wait on every step of a walk up or down the tree.
    auto safe_div = [](float a, float b) { return b == 1.f ? a : b == 0.f ? 0.f : a / b; };
    return {safe_div(v.x, scale.x), safe_div(v.y, scale.y), safe_div(v.z, scale.z)};
}

// Nodes above this many are reached through the recursion: no tree the program builds is this deep.
constexpr int kChainRoom = 32;

#if defined(__SSE2__)
// The walks carry the point in one register: its three parts, and a fourth that no answer reads. A
// step loads a node's position, and its scale, with the first part of the field after it (they lie one
// after another in Transform::Frame), so the fourth part picks up sums of those, and every test looks
// at the first three parts only. A node that neither turns nor scales (the rotation it was made with,
// a scale of exactly one) then takes a handful of operations on the register a step, where the plain
// step works part by part through its checks; the results are the plain step's bit for bit. A point
// with a part that is not finite goes through the plain step.
using Point = __m128;

Point load(const Vector3& v) {
    return _mm_movelh_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.x))),
                         _mm_load_ss(&v.z));
}

// A node's field with the next field's first part in the fourth lane.
Point load_with_next(const Vector3& v) { return _mm_loadu_ps(&v.x); }

Vector3 store(Point p) {
    alignas(16) float parts[4];
    _mm_store_ps(parts, p);
    return {parts[0], parts[1], parts[2]};
}

// The rotation it was made with and a scale of exactly one, compared as bits: a part equal to 1.f has
// the bits of 1.f, and turns_nothing asks for positive zeros.
bool keeps_frame(const Quaternion& rotation, const Vector3& scale) {
    const __m128i one = _mm_set1_epi32(static_cast<int>(std::bit_cast<std::uint32_t>(1.f)));
    const __m128i turn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&rotation.x));
    const __m128i size = _mm_castps_si128(load_with_next(scale));  // the rotation's x, a zero, last
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(turn, _mm_slli_si128(one, 12)),
                                       _mm_cmpeq_epi32(size, _mm_srli_si128(one, 4)));
    return _mm_movemask_epi8(same) == 0xffff;
}

bool all_finite(Point p) {
    const Point magnitude = _mm_and_ps(p, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return (_mm_movemask_ps(_mm_cmpnle_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::max()))) &
            0b111) == 0;
}

// turn_back's signs of zeros: a zero part is negative when it and the part after it are negative and
// the part before it is not. A point without a negative zero among its parts therefore comes back as
// it is.
Point signed_zeros_back(Point v) {
    const Point zero = _mm_cmpeq_ps(v, _mm_setzero_ps());
    const __m128i negative = _mm_srai_epi32(_mm_castps_si128(v), 31);
    const __m128i after = _mm_shuffle_epi32(negative, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128i before = _mm_shuffle_epi32(negative, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128i sign = _mm_and_si128(_mm_andnot_si128(before, _mm_and_si128(negative, after)),
                                       _mm_set1_epi32(static_cast<int>(0x80000000u)));
    return _mm_or_ps(_mm_andnot_ps(zero, v), _mm_and_ps(zero, _mm_castsi128_ps(sign)));
}

// Out of the walks' loops, which then keep their registers for the common step.
[[gnu::noinline]] Point plain_step_up(const Quaternion& rotation, const Vector3& scale,
                                      const Vector3& position, Point local) {
    return load(step_up(rotation, scale, position, store(local)));
}

[[gnu::noinline]] Point plain_step_down(const Quaternion& rotation, const Vector3& scale,
                                        const Vector3& position, Point in_parent) {
    return load(step_down(rotation, scale, position, store(in_parent)));
}

[[gnu::always_inline]] inline Point walk_up(const Quaternion& rotation, const Vector3& scale,
                                            const Vector3& position, Point local) {
    if (keeps_frame(rotation, scale) && all_finite(local))
        return _mm_add_ps(_mm_add_ps(local, _mm_setzero_ps()), load_with_next(position));
    return plain_step_up(rotation, scale, position, local);
}

// Parts that are not finite, or negative zeros, among the first three. A step down with neither is the
// subtraction alone: nearly every step has a zero part (a node at z = 0 in a plane at z = 0), but its
// zeros are positive, and one test then spares the sign rule's work.
int unusual_parts(Point p) {
    const Point magnitude = _mm_and_ps(p, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    const Point not_finite = _mm_cmpnle_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::max()));
    const __m128i negative_zero = _mm_cmpeq_epi32(_mm_castps_si128(p), _mm_set1_epi32(INT32_MIN));
    return _mm_movemask_ps(_mm_or_ps(not_finite, _mm_castsi128_ps(negative_zero))) & 0b111;
}

[[gnu::always_inline]] inline Point walk_down(const Quaternion& rotation, const Vector3& scale,
                                              const Vector3& position, Point in_parent) {
    if (keeps_frame(rotation, scale)) {
        const Point v = _mm_sub_ps(in_parent, load_with_next(position));
        if (unusual_parts(v) == 0) [[likely]]
            return v;
        if (all_finite(v)) return signed_zeros_back(v);
    }
    return plain_step_down(rotation, scale, position, in_parent);
}
#else
using Point = Vector3;
Point load(const Vector3& v) { return v; }
Vector3 store(Point p) { return p; }
inline Point walk_up(const Quaternion& rotation, const Vector3& scale, const Vector3& position, Point local) {
    return step_up(rotation, scale, position, local);
}
inline Point walk_down(const Quaternion& rotation, const Vector3& scale, const Vector3& position,
                       Point in_parent) {
    return step_down(rotation, scale, position, in_parent);
}
#endif

}  // namespace

const Transform* Transform::parent() const {
    const Object* p = _owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::Rotate(Vector3 axis, float degrees) {
    _frame.rotation = _frame.rotation * Quaternion::AngleAxis(degrees, axis);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Point p = load(local);
    for (const Transform* t = this; t; t = t->parent())
        p = walk_up(t->_frame.rotation, t->_frame.scale, t->_frame.position, p);
    return store(p);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    static_assert(std::is_standard_layout_v<Frame> &&
                      offsetof(Frame, scale) == offsetof(Frame, position) + sizeof(Vector3) &&
                      offsetof(Frame, rotation) == offsetof(Frame, scale) + sizeof(Vector3),
                  "the walks load a node's position and its scale with the field after each");
    // Root first: the nodes from here up are listed, then stepped through downwards.
    const Transform* chain[kChainRoom];
    int count = 0;
    const Transform* above = this;
    for (; above && count < kChainRoom; above = above->parent()) chain[count++] = above;
    Point p = load(above ? above->InverseTransformPoint(world) : world);
    while (count > 0) {
        const Transform& t = *chain[--count];
        p = walk_down(t._frame.rotation, t._frame.scale, t._frame.position, p);
    }
    return store(p);
}

Vector3 Transform::InverseTransformPointFromParent(Vector3 in_parent) const {
    return store(walk_down(_frame.rotation, _frame.scale, _frame.position, load(in_parent)));
}

Vector3 Transform::Position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(_frame.position) : _frame.position;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* p = parent();
    _frame.position = p ? p->InverseTransformPoint(world) : world;
}

const Transform::KeptAbove& Transform::listed(KeptAbove& above) const {
    const std::uint64_t moves = ParentMoves();
    if (above._of == this && above._moves == moves) return above;
    above._of = this;
    above._moves = moves;
    above._count = 0;
    for (const Transform* t = parent(); t; t = t->parent()) {
        if (above._count == KeptAbove::kRoom) {
            above._count = -1;
            break;
        }
        above._nodes[above._count++] = t;
    }
    return above;
}

Vector3 Transform::Position(KeptAbove& above) const {
    const KeptAbove& kept = listed(above);
    if (kept._count < 0) return Position();
    // TransformPoint's steps from the parent up.
    Point p = load(_frame.position);
    for (int i = 0; i < kept._count; ++i) {
        const Transform& t = *kept._nodes[i];
        p = walk_up(t._frame.rotation, t._frame.scale, t._frame.position, p);
    }
    return store(p);
}

void Transform::SetPosition(Vector3 world, KeptAbove& above) {
    const KeptAbove& kept = listed(above);
    if (kept._count < 0) {
        SetPosition(world);
        return;
    }
    // The parent's InverseTransformPoint: from the root down.
    Point p = load(world);
    for (int i = kept._count; i > 0;) {
        const Transform& t = *kept._nodes[--i];
        p = walk_down(t._frame.rotation, t._frame.scale, t._frame.position, p);
    }
    _frame.position = store(p);
}

Quaternion Transform::Rotation() const {
    const Transform* p = parent();
    return p ? p->Rotation() * _frame.rotation : _frame.rotation;
}

Vector3 Transform::LossyScale() const {
    const Transform* p = parent();
    return p ? Scale(p->LossyScale(), _frame.scale) : _frame.scale;
}

}  // namespace engine
