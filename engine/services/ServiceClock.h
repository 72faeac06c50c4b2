#pragma once
// Shared plumbing of the platform stand-ins: calls that arrive later (an ad finishing, the
// analytics check answering) are kept here against the frame loop's unscaled real time, so they
// also run while the game is paused, and reach the game through the main-thread queue. Everything
// pending is dropped at Runtime::Reset, and calls posted before a reset never run after it.
#include <cstdint>
#include <functional>

namespace engine::ServiceClock {

// Runs fn on the main thread once `realSeconds` of unscaled time have passed (0: at the next frame).
void After(double realSeconds, std::function<void()> fn);
// Posts fn to the main-thread queue; it is skipped when the runtime was reset in between.
void Post(std::function<void()> fn);
// Counts resets; work started on another thread compares it before reporting back.
uint64_t Epoch();
// Unscaled seconds as the frame loop counts them.
double Now();
// Called at every Runtime::Reset, in the order registered. Also registers the service system.
void OnReset(std::function<void()> fn);
// Makes sure the service system takes part in the frame (idempotent).
void Attach();

}  // namespace engine::ServiceClock
