/*
 * Links nested coroutines and records what they wait for. All routines in a chain share one entry:
 * its current handle names the innermost one running, and its wait state tells what must happen
 * before that one goes on. The WaitFor functions only fill in a WaitState, which reaches the entry
 * when it is awaited.
 */
#include "engine/core/Routine.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        // The entry must point back at the parent before it resumes, or the next wake-up would go
        // to the finished child.
        if (p.entry) p.entry->current = p.parent;
        return p.parent;  // the parent goes on at once
    }
    if (p.entry) p.entry->finished = true;
    // With no parent left, control returns to whoever resumed the chain.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    auto& child = h_.promise();
    child.parent = parent;
    // Sharing the entry lets a wait deep inside the child suspend the whole chain. Returning h_
    // then starts the child at once.
    child.entry = parent.promise().entry;
    if (child.entry) child.entry->current = h_;
    return h_;
}

void Routine::await_resume() {
    if (h_ && h_.promise().error) {
        auto e = h_.promise().error;
        // Cleared first, so the error is thrown only once, at the parent's co_await.
        h_.promise().error = nullptr;
        std::rethrow_exception(e);
    }
}

bool RoutineHandle::running() const { return id_ != 0 && Runtime::Get().IsRoutineRunning(id_); }

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    if (h.promise().entry) h.promise().entry->wait = std::move(state);
}

detail::WaitAwaiter WaitForSeconds(float seconds) {
    WaitState s;
    s.kind = WaitKind::Seconds;
    // The deadline is fixed when this is called, not when it is awaited: 2 seconds asked for at
    // time 10 ends at 12.
    s.until = Time::time + seconds;
    return {std::move(s)};
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    WaitState s;
    s.kind = WaitKind::Realtime;
    s.until = Time::unscaledTime + seconds;
    return {std::move(s)};
}

detail::WaitAwaiter NextFrame() {
    WaitState s;
    s.kind = WaitKind::NextFrame;
    // Stores the current frame number, so a later frame can be told from this one.
    s.until = static_cast<double>(Time::frameCount);
    return {std::move(s)};
}

detail::WaitAwaiter WaitForEndOfFrame() {
    WaitState s;
    s.kind = WaitKind::EndOfFrame;
    return {std::move(s)};
}

detail::WaitAwaiter WaitForFixedUpdate() {
    WaitState s;
    s.kind = WaitKind::FixedUpdate;
    return {std::move(s)};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    WaitState s;
    s.kind = WaitKind::Until;
    s.predicate = std::move(predicate);
    return {std::move(s)};
}

detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}

detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation) {
    WaitState s;
    s.kind = WaitKind::Async;
    s.operation = std::move(operation);
    return {std::move(s)};
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (isDone) {
        // Already complete, so the callback runs at once on the caller's stack, and what it throws
        // reaches the caller.
        fn(*this);
        return;
    }
    completed_.push_back(std::move(fn));
}

void AsyncOperation::Complete() {
    if (isDone) return;
    // Set before the callbacks run, so one that calls OnCompleted() again is served directly
    // instead of joining a list already taken.
    isDone = true;
    progress = 1.f;
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& fn : callbacks) {
        // Caught one by one, so a failing callback does not keep the later ones from running.
        try { fn(*this); } catch (const std::exception& e) {
            Runtime::LogFailure(nullptr, "async completion", e.what());
        }
    }
}

}  // namespace engine
