#pragma once
// The one seedable generator of the game. The distributions are our own, so a seed gives the
// same game whatever the standard library.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Rng {
public:
    explicit Rng(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }
    // [min, max) for integers; min when max <= min.
    int Range(int min, int max);
    // [min, max] for floats, both ends included.
    float Range(float min, float max);
    float Value();  // [0, 1]
    Vector2 InsideUnitCircle();
    Vector2 OnUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Quaternion Rotation();

private:
    uint64_t s_[4];
};

class Random {
public:
    static void InitState(uint64_t seed) { Global().Seed(seed); }
    static int Range(int min, int max) { return Global().Range(min, max); }
    static float Range(float min, float max) { return Global().Range(min, max); }
    static float value() { return Global().Value(); }
    static Vector2 insideUnitCircle() { return Global().InsideUnitCircle(); }
    static Vector3 insideUnitSphere() { return Global().InsideUnitSphere(); }
    static Vector3 onUnitSphere() { return Global().OnUnitSphere(); }
    static Quaternion rotation() { return Global().Rotation(); }
    static Rng& Global();
};

}  // namespace engine
