#pragma once
// The global generator's whole state, saved and put back: a step that reseeds the generator for
// draws of its own can leave the rest of the game's sequence as if it had not drawn at all.
#include "engine/core/Random.h"

namespace engine {

struct RandomState {
    Rng rng;

    static RandomState Save() { return {Random::Global()}; }
    void Restore() const { Random::Global() = rng; }
    // Equal when both would draw the same from here on.
    bool operator==(const RandomState& other) const {
        Rng a = rng, b = other.rng;
        for (int i = 0; i < 4; ++i)
            if (a.NextU64() != b.NextU64()) return false;
        return true;
    }
};

}  // namespace engine
