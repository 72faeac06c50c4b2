#pragma once
// Work finished on another thread (web requests, the analytics check) reports back through this
// queue; the runtime runs the posted calls at the start of the next frame, on the main thread.
#include <functional>

namespace engine::MainThread {
void Post(std::function<void()> fn);
// Runs what was posted so far; returns how many calls ran.
int Drain();
}  // namespace engine::MainThread
