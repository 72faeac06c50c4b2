/*
 * Holds the longer bodies behind Math.h: damped motion, gradient noise, and vector and quaternion
 * work done largely through glm. The angle and vector versions of SmoothDamp reduce to the scalar
 * one, and RotateTowards is built from Angle and Slerp. Degrees come in and go out, with radians
 * used only inside. Inputs without a direction, such as zero vectors, get a fixed answer instead
 * of a division by zero.
 */
#include "engine/core/Math.h"

#include <glm/gtx/quaternion.hpp>

namespace engine {

// Follows a critically damped spring towards the target. The speed lives in velocity, which the
// caller must keep between calls and pass back unchanged.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: at x = 1 it gives 1 / 2.715 = 0.368.
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees limits its speed. The target is then shifted to match,
    // which is why originalTo is kept for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Both sides agree when the output has passed or reached the real target, from above or below.
    // It then lands exactly there with zero velocity, so the motion does not swing back.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : 0.f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed) {
    // Moves the target to its nearest equivalent: from 350 to 10 becomes 350 to 370. The result
    // may therefore leave [0, 360).
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Eases in and out with 3t² - 2t³: t = 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

namespace {
// The list stands here twice so that a table value plus a cell coordinate plus one, at most 255 +
// 255 + 1 = 511, indexes it without another wrap.
const int kPerm[512] = {
#define P151 151,160,137,91,90,15,131,13,201,95,96,53,194,233,7,225,140,36,103,30,69,142,8,99,37,240,21,10,23,190,6,148,247,120,234,75,0,26,197,62,94,252,219,203,117,35,11,32,57,177,33,88,237,149,56,87,174,20,125,136,171,168,68,175,74,165,71,134,139,48,27,166,77,146,158,231,83,111,229,122,60,211,133,230,220,105,92,41,55,46,245,40,244,102,143,54,65,25,63,161,1,216,80,73,209,76,132,187,208,89,18,169,200,196,135,130,116,188,159,86,164,100,109,198,173,186,3,64,52,217,226,250,124,123,5,202,38,147,118,126,255,82,85,212,207,206,59,227,47,16,58,17,182,189,28,42,223,183,170,213,119,248,152,2,44,154,163,70,221,153,101,155,167,43,172,9,129,22,39,253,19,98,108,110,79,113,224,232,178,185,112,104,218,246,97,228,251,34,242,193,238,210,144,12,191,179,162,241,81,51,145,235,249,14,239,107,49,192,214,31,181,199,106,157,184,84,204,176,115,121,50,45,127,4,150,254,138,236,205,93,222,114,67,29,24,72,243,141,128,195,78,66,215,61,156,180
    P151, P151
#undef P151
};
// Slope and curvature are zero at 0 and 1, so neighbouring noise cells join without a visible
// crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The two low bits of the hash pick one of four diagonal gradients; the result is its dot product
// with the offset from that corner.
float Grad(int h, float x, float y) {
    switch (h & 3) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        default: return -x - y;
    }
}
}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    // The mask makes the noise repeat every 256 units and also handles negatives: floor(-0.5) is
    // -1, and -1 & 255 is 255.
    int xi = static_cast<int>(std::floor(x)) & 255, yi = static_cast<int>(std::floor(y)) & 255;
    float xf = x - std::floor(x), yf = y - std::floor(y);
    float u = Fade(xf), v = Fade(yf);
    int aa = kPerm[kPerm[xi] + yi], ab = kPerm[kPerm[xi] + yi + 1];
    int ba = kPerm[kPerm[xi + 1] + yi], bb = kPerm[kPerm[xi + 1] + yi + 1];
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
    // Brings the blend from around [-1, 1] to [0, 1]. At whole-number coordinates the blend is 0,
    // so the result there is 0.5.
    return Clamp01((LerpUnclamped(x1, x2, v) + 1.f) * 0.5f);
}

float Vec3::Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    float d = Mathf::Clamp(Dot(from, to) / denom, -1.f, 1.f);
    return std::acos(d) * Mathf::Rad2Deg;
}

float Vec3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    Vector3 c = Cross(from, to);
    // The cross product tells the side: forward to right about up gives +90, the reverse -90.
    // Sign(0) is 1, so parallel or opposite vectors give a non-negative angle.
    float s = Mathf::Sign(axis.x * c.x + axis.y * c.y + axis.z * c.z);
    return a * s;
}

Vector3 Vec3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                         float deltaTime, float maxSpeed) {
    // Each axis is damped separately, so maxSpeed bounds each component, not the length of the
    // velocity.
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

// Turns the direction and blends the length separately: halfway between lengths 1 and 3 the length
// is 2.
Vector3 Vec3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float la = Magnitude(a), lb = Magnitude(b);
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float d = Mathf::Clamp(Dot(na, nb), -1.f, 1.f);
    float theta = std::acos(d) * t;
    // The part of nb perpendicular to na spans the turning plane with it. Parallel or opposite
    // inputs leave no such part, hence the straight Lerp below.
    Vector3 rel = Normalized(nb - na * d);
    if (SqrMagnitude(rel) < 1e-12f) return Lerp(a, b, t);
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * Mathf::LerpUnclamped(la, lb, t);
}

Quaternion Quat::Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    // Products act from right to left, so Z turns first. EulerAngles unpacks this same order;
    // change both together.
    return qy * qx * qz;
}

Vector3 Quat::EulerAngles(const Quaternion& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float r12 = m[2][1], r02 = m[2][0], r22 = m[2][2], r10 = m[0][1], r11 = m[1][1], r20 = m[0][2], r00 = m[0][0];
    float sx = Mathf::Clamp(-r12, -1.f, 1.f);
    float x = std::asin(sx), y, z;
    // Near a pitch of ±90 degrees, Y and Z turn about the same line and cannot be told apart, so Z
    // is set to 0 and Y takes the whole turn.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(r02, r22);
        z = std::atan2(r10, r11);
    } else {
        y = std::atan2(-r20, r00);
        z = 0.f;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.f);
        if (d < 0.f) d += 360.f;
        // Values a rounding error below 360 become 0, so a tiny negative angle does not show as
        // nearly a full turn.
        if (d >= 359.9999f) d = 0.f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion Quat::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalized(axis);
    // Normalized gives length 1 or exactly zero, so 0.5 separates the two cases.
    if (Vec3::SqrMagnitude(n) < 0.5f) return identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Vec3::Normalized(forward);
    if (Vec3::SqrMagnitude(z) < 0.5f) return identity;
    Vector3 x = Vec3::Cross(up, z);
    if (Vec3::SqrMagnitude(x) < 1e-10f) {
        // Looking straight along the up axis: pick any perpendicular right vector.
        x = Vec3::Cross(std::fabs(z.y) < 0.9f ? Vec3::up : Vec3::right, z);
    }
    x = Vec3::Normalized(x);
    // Recomputed from z and x, so the given up need not be perpendicular to forward.
    Vector3 y = Vec3::Cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Quat::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
    if (Vec3::SqrMagnitude(a) < 0.5f || Vec3::SqrMagnitude(b) < 0.5f) return identity;
    return glm::rotation(a, b);
}

Quaternion Quat::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

Quaternion Quat::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter way round.
    Quaternion bb = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}

float Quat::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    // The dot product is the cosine of half the angle, hence the doubling. Nearly equal rotations
    // give exactly 0, which RotateTowards tests before dividing.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // With 90 degrees between them and maxDegrees 30, t is 1/3; the cap at 1 prevents
    // overshooting.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

}  // namespace engine
