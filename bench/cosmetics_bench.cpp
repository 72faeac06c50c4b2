// Capes on their spring chains: 20 characters, each with a cape of 12 bones swinging in the wind,
// and one frame of the runtime per iteration (the capes' step after the frame's updates).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/player/CapeSpringBones.h"

using namespace engine;

namespace {

// Builds twenty characters two units apart, each with a twelve-bone chain and a cape component,
// and lets the runtime run until the capes are ready. Each iteration then times one whole frame,
// not the cape step alone.
void BM_TwentyCapesOfTwelveBones(benchmark::State& state) {
    Runtime::Get().Reset();
    std::vector<CapeSpringBones*> capes;
    for (int c = 0; c < 20; ++c) {
        Object* character = Object::Create("Character" + std::to_string(c));
        character->transform().SetPosition({static_cast<float>(c) * 2.f, 0.f, 0.f});
        Object* body = Object::Create("Body", &character->transform());
        body->transform().SetLocalPosition({0.f, 1.2f, 0.f});
        Transform* parent = &character->transform();
        Object* root = nullptr;
        // Each bone is the child of the one before, so offsets add up: the root sits at height 1.5
        // and the twelfth bone at 1.5 - 11 * 0.1 = 0.4.
        for (int b = 0; b < 12; ++b) {
            Object* bone = Object::Create("CapeBone" + std::to_string(b), parent);
            bone->transform().SetLocalPosition(b == 0 ? Vector3{0.f, 1.5f, -0.25f} : Vector3{0.f, -0.1f, 0.f});
            if (b == 0) root = bone;
            parent = &bone->transform();
        }
        // The character stays inactive while the cape is added and set up, so its chain root and
        // collider are in place before it is switched on.
        character->SetActive(false);
        auto* cape = character->AddComponent<CapeSpringBones>();
        cape->chainRoots = {Ref<Object>(root)};
        cape->bodyCollider = Ref<Object>(body);
        cape->simulateDistance = 0.f;
        character->SetActive(true);
        capes.push_back(cape);
    }
    Runtime::Get().RunFrames(2);
    // Without built capes the timing would mean nothing, so the benchmark reports an error
    // instead.
    if (!capes.front()->ready()) {
        state.SkipWithError("the capes were not built");
        return;
    }
    for (auto _ : state) {
        Runtime::Get().Step(1.f / 60.f);
        benchmark::DoNotOptimize(capes.back()->simulatedPositions().back());
    }
    Runtime::Get().Reset();
}
BENCHMARK(BM_TwentyCapesOfTwelveBones)->Unit(benchmark::kMicrosecond);

}  // namespace
