#pragma once
// Each test gets a fresh runtime, its own temporary data folder, a fixed clock and a fixed seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace testing_support {

std::filesystem::path MakeTempDir(const std::string& prefix);

class TestWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Runtime& rt() { return engine::Runtime::Get(); }
    void Step(float dt = 1.f / 60.f) { rt().Step(dt); }
    void RunFor(double seconds, float dt = 1.f / 60.f) { rt().RunFor(seconds, dt); }
    void Frames(int n, float dt = 1.f / 60.f) { rt().RunFrames(n, dt); }
    // Path of a file under tests/fixtures.
    static std::string Fixture(const std::string& relative);
    // Every test starts as a player who has been through the tutorial, whose steps dim the screen,
    // slow the game and swallow clicks that tests of other parts do not expect. The tutorial's own
    // tests forget it first.
    static void FinishTutorial();
    static void ForgetTutorial();
    // The same for a game the runner boots from a script: its `plain` header lines.
    static std::string FinishedTutorialScriptLines();

    std::filesystem::path dataDir;
};

}  // namespace testing_support
