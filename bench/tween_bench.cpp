// Frame cost of running tweens, and the cost of making and finishing short ones.
#include <benchmark/benchmark.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

using namespace engine;

static void BM_TweenFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Transform& t = Object::Create("Mover")->transform();
        Tweens::LocalMove(t, {1, 2, 3}, 0.7f).SetLoops(-1, LoopType::Yoyo);
        Tweens::Scale(t, 1.2f, 0.4f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }
    rt.RunFrames(3);
    for (auto _ : state) rt.Step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n * 2);
    rt.Reset();
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

static void BM_TweenMakeAndFinish(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    Transform& t = Object::Create("Text")->transform();
    for (auto _ : state) {
        // A floating text's worth: pop in, drift, fade out; all done in a couple of frames.
        Tweens::Scale(t, 1.f, 0.01f).SetEase(Ease::OutBack);
        Tweens::LocalMoveY(t, 40.f, 0.02f);
        Tweens::Scale(t, 0.f, 0.01f).SetDelay(0.01f).SetEase(Ease::InOutQuad);
        rt.Step(1.f / 60.f);
        rt.Step(1.f / 60.f);
    }
    rt.Reset();
}
BENCHMARK(BM_TweenMakeAndFinish);
