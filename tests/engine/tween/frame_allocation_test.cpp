// Running tweens must not allocate from frame to frame: this binary counts every allocation made
// while a flag is up.
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

namespace {
// Raised only inside CountOver, so set-up is not counted. Both variables are atomic because any
// thread may allocate while a count runs.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

namespace {
// malloc(0) may return null, which the throwing forms would take for a lack of memory, so an empty
// request asks for one byte.
void* Allocate(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
}  // namespace

// Every plain form is replaced, so each allocation and its release meet in malloc and free.
void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace engine;

namespace {
class FrameAllocations : public testing_support::TestWorld {
protected:
    // Counts what the whole process allocates over these frames, not just the tweens, so a result
    // means something only next to a baseline.
    long CountOver(int frames) {
        allocations = 0;
        counting = true;
        Frames(frames);
        counting = false;
        return allocations.load();
    }
};
}  // namespace

TEST_F(FrameAllocations, RunningTweensAllocateNothingPerFrame) {
    std::vector<Object*> objects;
    for (int i = 0; i < 200; ++i) objects.push_back(Object::Create("Mover"));
    Frames(3);
    // Measured with the objects in place but no tweens yet, so whatever the world itself allocates
    // in 30 frames is not blamed on them.
    const long baseline = CountOver(30);

    float sink = 0.f;
    for (Object* o : objects) {
        // Endless loops and 100-second durations keep every tween alive through the measured
        // frames.
        Transform& t = o->transform();
        Tweens::LocalMove(t, {1, 2, 3}, 0.7f).SetLoops(-1, LoopType::Yoyo);
        Tweens::LocalRotate(t, {0, 360, 0}, 1.3f, RotateMode::FastBeyond360).SetLoops(-1).SetEase(Ease::Linear);
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::Scale(t, 1.2f, 0.2f)).AppendCallback([&sink] { sink += 1.f; }).Append(Tweens::Scale(t, 1.f, 0.2f));
        s.SetLoops(-1).SetLink(o);
        Tweens::Virtual(0.f, 1.f, 0.5f, [&sink](float x) { sink += x; }).SetLoops(-1, LoopType::Incremental).OnUpdate([] {});
        Tweens::ShakePosition(t, 100.f, 0.5f);
        Tweens::Path(t, {{1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, 100.f);
    }
    Frames(5);  // every tween has started and read its start values
    EXPECT_EQ(CountOver(30), baseline);
    // Proves that the callbacks ran, so the equal count does not come from idle tweens.
    EXPECT_GT(sink, 0.f);
    // Eight per object: move, rotate, the sequence, its two scale children, virtual, shake and
    // path.
    EXPECT_EQ(Tweens::ActiveCount(), 200 * 8);
}
