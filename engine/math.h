#pragma once
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0.f, y = 0.f;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
    float x = 0.f, y = 0.f, z = 0.f;
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend bool operator==(Vector3, Vector3) = default;
    static constexpr Vector3 One() { return {1.f, 1.f, 1.f}; }
};

// Unit quaternion for rotations; (0, 0, 0, 1) is no rotation.
struct Quaternion {
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
    friend bool operator==(Quaternion, Quaternion) = default;

    static Quaternion AngleAxis(float degrees, Vector3 axis);
    friend Quaternion operator*(Quaternion a, Quaternion b);
    Vector3 Rotate(Vector3 v) const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
};

inline Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (len <= 0.f) return {};
    const float half = degrees * 3.14159265358979f / 360.f;
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

inline Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline Vector3 Quaternion::Rotate(Vector3 v) const {
    // v' = q v q*, expanded so no temporary quaternions are built.
    const Vector3 u{x, y, z};
    const float uv = u.x * v.x + u.y * v.y + u.z * v.z;
    const float uu = u.x * u.x + u.y * u.y + u.z * u.z;
    const Vector3 cross{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return u * (2.f * uv) + v * (w * w - uu) + cross * (2.f * w);
}

}  // namespace engine
