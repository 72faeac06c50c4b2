/*
 * Turns one stream of 64-bit values into integers, floats and random points. Seed() fills the four
 * state words, and each draw advances them through NextU64(), so the order and number of draws
 * decide what later callers get. The rejection loops use a varying number of draws.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix advances x on each call, so the four words differ and cannot all be zero, a state
    // xoshiro would never leave.
    for (auto& v : s_) v = SplitMix(x);
}

// xoshiro256**
uint64_t Rng::NextU64() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Rng::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, so even the full int range does not overflow.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // With a span of 10, UINT64_MAX % 10 is 5, so the top six values are redrawn and the rest
    // divide evenly into tens.
    do { r = NextU64(); } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Rng::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextU64() >> 40) / 16777215.f;
}

float Rng::Range(float min, float max) { return min + (max - min) * Value(); }

Vector2 Rng::InsideUnitCircle() {
    for (;;) {
        // Braces fix the order of the draws, x before y. About 79% of points fall inside the
        // circle.
        Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

Vector2 Rng::OnUnitCircle() {
    float a = Range(0.f, 2.f * Mathf::PI);
    return {std::cos(a), std::sin(a)};
}

Vector3 Rng::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vector3 Rng::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float m = glm::dot(p, p);
        // Points within about 0.001 of the centre are redrawn, as dividing by so small a length
        // would be imprecise or fail at zero.
        if (m > 1e-6f) return p / std::sqrt(m);
    }
}

Quaternion Rng::Rotation() {
    // Uniform over rotations (Shoemake).
    float u1 = Value(), u2 = Value() * 2.f * Mathf::PI, u3 = Value() * 2.f * Mathf::PI;
    float a = std::sqrt(1.f - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(a * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

Rng& Random::Global() {
    // The fixed seed gives the same sequence on every run until someone reseeds.
    static Rng g(12345);
    return g;
}

}  // namespace engine
