#pragma once
// Frame time as the game reads it. The runtime writes these; game code only reads them.
#include <cstdint>

namespace engine {

struct Time {
    static inline float deltaTime = 0.f;          // scaled frame time (0 at time scale 0)
    static inline float unscaledDeltaTime = 0.f;  // real frame time
    static inline float timeScale = 1.f;
    static inline double time = 0.0;              // scaled game time since start-up
    static inline double unscaledTime = 0.0;
    static inline double realtimeSinceStartup = 0.0;
    static inline int64_t frameCount = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedUnscaledDeltaTime = 0.02f;
    static inline double fixedTime = 0.0;
    static inline bool inFixedTimeStep = false;
    static inline float maximumDeltaTime = 1.f / 3.f;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.f;
        timeScale = 1.f;
        time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0;
        frameCount = 0;
        fixedDeltaTime = fixedUnscaledDeltaTime = 0.02f;
        inFixedTimeStep = false;
    }
};

}  // namespace engine
