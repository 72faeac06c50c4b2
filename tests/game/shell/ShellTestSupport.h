#pragma once
// Helpers shared by the shell service tests.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace shell_test {

// Steps frames until `done` holds, for work that finishes on a worker thread (file reads, web
// requests). The wall-clock bound only keeps a broken build from hanging; nothing is measured.
inline bool PumpUntil(const std::function<bool()>& done, double maxRealSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::Runtime::Get().Step(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Empty scenes by these names, loaded at once when called between frames.
inline void UseEmptyScenes(std::vector<std::string> names) {
    engine::SceneManager::SetSource(nullptr);
    engine::SceneManager::SetBuildList(std::move(names));
}

}  // namespace shell_test
