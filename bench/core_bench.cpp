// Frame-loop costs of the engine core: empty frames, many components, waiting routines, loading a
// large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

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

static void BM_Frame10000IdleComponents(benchmark::State& state) {
    auto& rt = Runtime::Get();
    rt.Reset();
    for (int i = 0; i < 1000; ++i) {
        Object* o = Object::Create("O");
        for (int k = 0; k < 10; ++k) o->AddComponent<Idle>();
    }
    rt.Step(1.f / 60.f);
    for (auto _ : state) rt.Step(1.f / 60.f);
    rt.Reset();
}
BENCHMARK(BM_Frame10000IdleComponents)->Unit(benchmark::kMicrosecond);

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
            for (int k = 0; k < 9; ++k) kids.push_back({{"name", "Child" + std::to_string(k)}, {"position", {0, k, 0}}});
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
