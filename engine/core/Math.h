/*
 * Gives glm's types engine names and adds the helpers around them, short ones inline and longer
 * ones in Math.cpp. Vec3 builds on Mathf, and the box, rectangle and ray types at the end build on
 * the vectors. The functions keep no state of their own; smoothing hands its velocity back through
 * a reference. Angles are in degrees, except that Sin and Cos take radians.
 */
#pragma once
// Vectors, rotations and the scalar helpers the game uses. Rotations follow the usual game
// convention: +Z is forward, +Y up, +X right; Euler angles are degrees applied Z, then X, then Y.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in [0, 1]

namespace Colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
// Not plain (1, 1, 0): green is a little below 1 and blue a little above 0, so an exact comparison
// with pure yellow fails.
inline constexpr Color yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color cyan{0, 1, 1, 1};
inline constexpr Color magenta{1, 0, 1, 1};
inline constexpr Color gray{0.5f, 0.5f, 0.5f, 1};
// Black with zero alpha, so blending a colour towards it darkens as well as fades.
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace Colors

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// The smallest positive float, not the spacing of floats near 1: adding it to ordinary values
// changes nothing. Compare with Approximately instead.
inline constexpr float Epsilon = 1.401298e-45f;

// NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
// t is held to [0, 1], so the result stays between a and b; LerpUnclamped extrapolates instead.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for descending ranges too: both (10, 20, 15) and (20, 10, 15) give 0.5. Equal ends give 0
// rather than a division by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
// Zero counts as positive, so multiplying by the result never wipes out a value.
inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
inline float Abs(float v) { return std::fabs(v); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Pow(float a, float b) { return std::pow(a, b); }
inline float Sin(float v) { return std::sin(v); }
inline float Cos(float v) { return std::cos(v); }
inline float Approximately(float a, float b) {
    // The tolerance grows with the values: around 1000 it is about 0.001. The small floor lets 0
    // equal 0 under the strict comparison, but a tiny ordinary number still differs from 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}
// Rounds to the nearest integer, halves to the even neighbour.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(static_cast<double>(v))); }
inline float Round(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v))); }
// Rounds down for negatives too: -1.5 gives -2, where a plain cast gives -1.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Unlike fmod, wraps negatives upwards: Repeat(-30, 360) is 330. The clamp catches rounding that
// would leave the range. length must be positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
// Runs up to length and back down: with length 3, t = 4 gives 3 - |4 - 3| = 2.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
// The shortest signed turn, in (-180, 180]: 350 to 10 gives 20, 10 to 350 gives -20, and an exact
// half turn gives +180.
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself within reach prevents overshoot and lets callers test arrival
    // with ==.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Steps towards the nearest equivalent angle, so the result can pass 360 or fall below 0 on
    // the way.
    return MoveTowards(current, current + d, maxDelta);
}
// Keep one velocity variable per smoothed value, starting at 0 for a value at rest.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = Infinity);
float SmoothStep(float from, float to, float t);
float PerlinNoise(float x, float y);
}  // namespace Mathf

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};

inline float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
inline Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    // Vectors too short to have a reliable direction become exactly zero; the rotation builders in
    // Quat check for that and return identity.
    return m > 1e-5f ? v / m : Vector3(0.f);
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
// n need not be unit length, as the division by its squared length corrects for it: (3, 4, 0) with
// n = (0, 2, 0) gives (3, 0, 0). With a zero n, v stays whole here and Project gives zero, so the
// two results still add up to v.
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-12f) return v;
    return v - n * (glm::dot(v, n) / sq);
}
inline Vector3 Project(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-12f) return Vector3(0.f);
    return n * (glm::dot(v, n) / sq);
}
inline Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    // Comparing squares saves the root for vectors already short enough.
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = Magnitude(d);
    // The zero test matters when maxDelta is negative: the first test then fails even at the
    // target, and the step would divide by zero.
    if (m <= maxDelta || m == 0.f) return target;
    return current + d / m * maxDelta;
}
// Unsigned angle in degrees between two directions.
float Angle(const Vector3& from, const Vector3& to);
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = Mathf::Infinity);
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
}  // namespace Vec3

namespace Quat {
// The constructor takes w first, so this is w = 1 with no rotation.
inline const Quaternion identity{1, 0, 0, 0};
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// forward need not be unit length; a zero one gives identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Blends components and renormalises, which is cheaper than Slerp but does not turn at an even
// speed.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
}  // namespace Quat

// An axis-aligned box stored as centre and half size. The default is a single point at the origin,
// so when gathering points start from the first one, or the origin will be included.
struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};
    Vector3 size() const { return extents * 2.f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Faces count as inside, and in Intersects boxes that only touch count as overlapping.
    bool Contains(const Vector3& p) const {
        auto a = min(), b = max();
        return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
    }
    bool Intersects(const Bounds& o) const {
        auto a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    void Encapsulate(const Vector3& p) {
        // Both corners are taken before center changes, since min() and max() read it. A box from
        // 0 to 2 on x, given x = 5, becomes centre 2.5 and extent 2.5.
        Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(const Bounds& b) {
        // Two opposite corners are enough to cover an axis-aligned box.
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }
    // lo must not exceed hi on any axis; negative extents would make Contains false for every
    // point.
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // The low edges are inside and the high edges outside, so a point on the border of two
    // adjoining rectangles belongs to just one: x = 10 is outside [0, 10) and inside [10, 20).
    bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// A half-line: an origin and a unit direction (cameras make them from screen points).
struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    Ray() = default;
    // Normalising here makes GetPoint's distance a true length. A zero d stays zero, and GetPoint
    // then returns the origin for any finite distance.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Vec3::Normalized(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
