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

    std::filesystem::path dataDir;
};

}  // namespace testing_support
