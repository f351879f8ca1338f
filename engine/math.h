#pragma once
#include <cmath>
#include <limits>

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

struct Vector4 {
    float x = 0.f, y = 0.f, z = 0.f, w = 0.f;
    friend bool operator==(Vector4, Vector4) = default;
};

// Whether two floats are equal but for rounding: within a millionth of the larger, or within eight
// times the smallest float (values near zero).
inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, 8.f * std::numeric_limits<float>::denorm_min());
}

// Moves `current` toward `target` like a critically damped spring that takes about `smooth_time`
// seconds, with no speed limit; `velocity` is the spring's state between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
    smooth_time = std::fmax(0.0001f, smooth_time);
    const float omega = 2.f / smooth_time;
    const float x = omega * dt;
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // Never past the target: a large step would otherwise overshoot it.
    if ((target - current > 0.f) == (result > target)) {
        result = target;
        velocity = dt > 0.f ? (result - target) / dt : 0.f;
    }
    return result;
}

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
