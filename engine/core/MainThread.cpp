/*
 * Queues calls from any thread under one mutex, for Drain to run in posting order.
 */
#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine::MainThread {
namespace {
std::mutex& M() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Q() {
    static std::vector<std::function<void()>> q;
    return q;
}
}  // namespace

void Post(std::function<void()> fn) {
    std::lock_guard lock(M());
    Q().push_back(std::move(fn));
}

int Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(M());
        // Taking the whole queue and unlocking before running lets a posted call use Post itself
        // without deadlock; that call waits for the next Drain.
        work.swap(Q());
    }
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("[MainThread] posted call failed: ") + e.what());
        }
    }
    return static_cast<int>(work.size());
}
}  // namespace engine::MainThread
