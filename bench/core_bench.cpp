// Frame-loop costs of the engine core: empty frames, many components, waiting routines, loading a
// large scene file. The frame of 10,000 idle components is measured beside a bare loop of virtual
// calls over the same components (goal: the frame within 3 times the bare loop).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/store/Paths.h"

using namespace engine;

namespace {
struct Idle : Component {
    void Update() override {}
};
struct Waiter : Component {
    Routine Loop() {
        for (;;) co_await WaitForSeconds(0.5f);
    }
};
}  // namespace

static void BM_EmptyFrame(benchmark::State& state) {
    Runtime::Get().Reset();
    for (auto _ : state) Runtime::Get().Step(1.f / 60.f);
}
BENCHMARK(BM_EmptyFrame);

// A thousand objects of ten idle components each, one frame run so that all have started; returns the
// components in creation order.
static std::vector<Component*> TenThousandIdle() {
    auto& rt = Runtime::Get();
    rt.Reset();
    std::vector<Component*> all;
    for (int i = 0; i < 1000; ++i) {
        Object* o = Object::Create("O");
        for (int k = 0; k < 10; ++k) all.push_back(o->AddComponent<Idle>());
    }
    rt.Step(1.f / 60.f);
    return all;
}

// The floor: Update called through the base class on each of the same components, nothing else.
static void BareLoop(const std::vector<Component*>& all) {
    for (Component* c : all) c->Update();
    benchmark::ClobberMemory();
}

static void BM_Frame10000IdleComponents(benchmark::State& state) {
    TenThousandIdle();
    for (auto _ : state) Runtime::Get().Step(1.f / 60.f);
    Runtime::Get().Reset();
}
BENCHMARK(BM_Frame10000IdleComponents)->Unit(benchmark::kMicrosecond);

static void BM_BareVirtualLoop10000(benchmark::State& state) {
    const std::vector<Component*> all = TenThousandIdle();
    for (auto _ : state) BareLoop(all);
    Runtime::Get().Reset();
}
BENCHMARK(BM_BareVirtualLoop10000)->Unit(benchmark::kMicrosecond);

// Both in turns, so that a busy machine slows them alike; "ratio" is the median of frame time over
// bare-loop time.
static void BM_Frame10000IdleOverBareLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<Component*> all = TenThousandIdle();
    std::vector<double> ratios;
    for (auto _ : state) {
        auto t0 = Clock::now();
        BareLoop(all);
        auto t1 = Clock::now();
        Runtime::Get().Step(1.f / 60.f);
        auto t2 = Clock::now();
        ratios.push_back(std::chrono::duration<double>(t2 - t1).count() /
                         std::chrono::duration<double>(t1 - t0).count());
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
    Runtime::Get().Reset();
}
BENCHMARK(BM_Frame10000IdleOverBareLoop)->Unit(benchmark::kMicrosecond);

static void BM_Frame1000WaitingRoutines(benchmark::State& state) {
    auto& rt = Runtime::Get();
    rt.Reset();
    for (int i = 0; i < 1000; ++i) {
        auto* w = Object::Create("W")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    for (auto _ : state) rt.Step(1.f / 60.f);  // a routine resumes every 30 frames
    rt.Reset();
}
BENCHMARK(BM_Frame1000WaitingRoutines)->Unit(benchmark::kMicrosecond);

static void BM_LoadScene5000Objects(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "ashgrove-bench-content";
    std::filesystem::create_directories(dir / "scenes");
    {
        std::ofstream b(dir / "scenes/build.json");
        b << R"({"scenes": ["Big"]})";
        Json objects = Json::array();
        for (int i = 0; i < 500; ++i) {
            Json root = {{"name", "Group" + std::to_string(i)}, {"position", {i, 0, 0}}};
            Json kids = Json::array();
            for (int k = 0; k < 9; ++k)
                kids.push_back({{"name", "Child" + std::to_string(k)}, {"position", {0, k, 0}}});
            root["children"] = kids;
            objects.push_back(root);
        }
        std::ofstream s(dir / "scenes/Big.json");
        s << Json{{"objects", objects}}.dump();
    }
    Paths::SetContent(dir.string());
    Content::Install();
    for (auto _ : state) {
        Runtime::Get().Reset();
        SceneManager::LoadScene("Big");
    }
    Runtime::Get().Reset();
    SceneManager::SetSource(nullptr);
    Paths::SetContent("");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);
