/*
 * Keeps delayed calls in a list and moves them to the main-thread queue once the unscaled clock
 * reaches their due time. After files a call, the end-of-frame step picks out what is due, and
 * Post wraps it with the current epoch; a reset raises the epoch, which voids wrapped calls still
 * in the queue. Scheduling a call or registering a hook attaches the system on first use.
 */
#include "engine/services/ServiceClock.h"

#include <algorithm>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine::ServiceClock {
namespace {

struct Pending {
    double due;
    uint64_t order;
    std::function<void()> fn;
};

class ServiceSystem : public System {
public:
    std::vector<Pending> pending;
    std::vector<Pending> due;  // reused every frame, so a quiet frame allocates nothing
    // These survive a reset, so a hook is registered once and not again after it has run.
    std::vector<std::function<void()>> resetHooks;
    uint64_t epoch = 1;
    uint64_t order = 0;
    bool attached = false;

    void OnEndOfFrame() override {
        if (pending.empty()) return;
        double now = Time::realtimeSinceStartup;
        due.clear();
        for (auto it = pending.begin(); it != pending.end();) {
            // The small margin absorbs rounding: a call due at 5.1 goes out when the clock reads
            // 5.0999999995.
            if (it->due <= now + 1e-9) {
                due.push_back(std::move(*it));
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        // Calls falling due in the same frame keep the order they were scheduled in.
        std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (auto& p : due) ServiceClock::Post(std::move(p.fn));
        due.clear();
    }

    void OnReset() override {
        // Old calls are dropped and the epoch is raised before the hooks run, so whatever a hook
        // schedules itself is kept.
        pending.clear();
        ++epoch;
        for (auto& hook : resetHooks) hook();
    }
};

ServiceSystem& Sys() {
    static ServiceSystem s;
    return s;
}

}  // namespace

void Attach() {
    auto& s = Sys();
    if (s.attached) return;
    s.attached = true;
    Runtime::Get().AddSystem(&s);
}

void After(double realSeconds, std::function<void()> fn) {
    Attach();
    auto& s = Sys();
    if (realSeconds <= 0.0) {
        Post(std::move(fn));
        return;
    }
    s.pending.push_back({Time::realtimeSinceStartup + realSeconds, s.order++, std::move(fn)});
}

void Post(std::function<void()> fn) {
    Attach();
    uint64_t epoch = Sys().epoch;
    MainThread::Post([epoch, fn = std::move(fn)] {
        if (epoch == Sys().epoch) fn();
    });
}

uint64_t Epoch() { return Sys().epoch; }

double Now() { return Time::realtimeSinceStartup; }

void OnReset(std::function<void()> fn) {
    Attach();
    Sys().resetHooks.push_back(std::move(fn));
}

}  // namespace engine::ServiceClock
