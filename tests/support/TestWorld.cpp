/*
 * Gives each test a world of its own and holds the helpers that mark the tutorial as done or not.
 * SetUp points the stores at a new folder before writing tutorial progress there, and TearDown
 * removes that folder. The tutorial helpers share one key list, so finishing, forgetting and
 * scripting cover the same steps.
 */
#include "tests/support/TestWorld.h"

#include <atomic>
#include <cstdlib>
#include <random>

#include "engine/store/DataFolder.h"
#include "engine/store/Stores.h"
#include "tests/support/TutorialProgress.h"

namespace testing_support {

std::filesystem::path MakeTempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path();
    std::random_device rd;
    for (;;) {
        auto p = base / (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                         std::to_string(rd() % 100000));
        // create_directories returns false when the folder already exists, so a taken name leads
        // to another try with the next counter value. Other errors throw.
        if (std::filesystem::create_directories(p)) return p;
    }
}

void TestWorld::SetUp() {
    rt().Reset();
    engine::Log::Clear();
    engine::Random::InitState(1234);
    engine::Clock::Set(engine::DateTime::FromUnixSeconds(1'800'000'000.0), 3 * 3600);
    dataDir = MakeTempDir("ashgrove-test");
    ::setenv("ASHGROVE_DATA_DIR", dataDir.c_str(), 1);
    // The reloads must follow the change of the environment variable, so that the stores pick up
    // the new folder, and come before FinishTutorial writes to them.
    engine::PlainStore::Reload();
    engine::ProgressStore::Reload();
    engine::DataFolder::ResetSaveHealth();
    FinishTutorial();
}

namespace {
// The first-play chain, the tips and the zones of the shipped content, by their stored keys.
const char* const kTutorialKeys[] = {"Tutorial_Completed_BasicTutorial",
                                     "Tutorial_Completed_AttackEnemy",
                                     "Tutorial_Completed_FireFissureSpell",
                                     "Tutorial_Completed_LevelUpStats",
                                     "Tutorial_Completed_HealthPotion",
                                     "Tutorial_Completed_Zone_Merchant",
                                     "Tutorial_Completed_Zone_Forest",
                                     "Tut_HealthShown",
                                     "Tut_LevelUpShown"};
}  // namespace

void FinishTutorial() {
    for (const char* key : kTutorialKeys) engine::PlainStore::SetInt(key, 1);
}

std::string FinishedTutorialScriptLines() {
    std::string lines;
    // Gives one line per key, such as "plain Tut_HealthShown 1".
    for (const char* key : kTutorialKeys) lines += std::string("plain ") + key + " 1\n";
    return lines;
}

void ForgetTutorial() {
    for (const char* key : kTutorialKeys) engine::PlainStore::DeleteKey(key);
}

void TestWorld::TearDown() {
    // The runtime is reset while the folder still exists, so objects going away don't outlive
    // their data.
    rt().Reset();
    engine::Clock::UseSystemClock();
    std::error_code ec;
    // With an error code passed in, a folder that can't be removed doesn't throw and fail the
    // test.
    std::filesystem::remove_all(dataDir, ec);
}

std::string TestWorld::Fixture(const std::string& relative) {
    return std::string(ASHGROVE_TEST_FIXTURES) + "/" + relative;
}

}  // namespace testing_support
