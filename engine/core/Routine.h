#pragma once
// Routines: C++20 coroutines started on a component and resumed by the runtime once per frame
// (after the per-frame updates) when what they wait for has come.
//
//   engine::Routine Blink() {
//       co_await engine::WaitForSeconds(1.f);     // scaled time: stands still at time scale 0
//       co_await engine::WaitForSecondsRealtime(1.f);
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return ready; });
//       co_await OtherRoutine();                   // runs at once, resumes this one when it ends
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation;
struct RoutineEntry;

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, Async, FixedUpdate };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
};

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it as a child at once; the parent resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();

private:
    Handle h_;
};

// Identifies a running routine so it can be stopped; reads as finished once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    bool running() const;
    uint64_t id() const { return id_; }
    explicit operator bool() const { return running(); }
    void Reset() { id_ = 0; }

private:
    uint64_t id_ = 0;
};

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter WaitForSeconds(float seconds);
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter WaitForEndOfFrame();
detail::WaitAwaiter WaitForFixedUpdate();
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);
detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation);

// Work that finishes later (a scene load, a web request, an ad). Routines can await it and
// callers can subscribe to its completion, which is always delivered on the main thread.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    float progress = 0.f;
    bool isDone = false;
    bool allowSceneActivation = true;
    int priority = 0;
    void OnCompleted(std::function<void(AsyncOperation&)> fn);
    void Complete();

private:
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

}  // namespace engine
