#pragma once
// The cloud save service on loopback with a backend manager pointed at it, and a second device
// (its own data folder) that the same test can switch to.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/store/Stores.h"
#include "game/cloud/CloudBackendManager.h"
#include "game/cloud/SaveDataManager.h"
#include "server/CloudServer.h"
#include "tests/support/TestWorld.h"

namespace cloud_testing {

class CloudWorld : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        SaveDataManager::ForgetUploadedHash();
        SaveDataManager::askWhichCopy = nullptr;
        serverDir = testing_support::MakeTempDir("ashgrove-cloud");
        ashgrove_server::ServerOptions o;
        o.database = (serverDir / "cloud.db").string();
        o.outboxPath = (serverDir / "outbox.jsonl").string();
        o.passwordIterations = 1000;  // the rules, not the cost, are under test here
        server = std::make_unique<ashgrove_server::CloudServer>(o);
        ASSERT_TRUE(server->Open());
        port = server->StartOnLoopback(0);
        ASSERT_GT(port, 0);
    }
    void TearDown() override {
        SaveDataManager::askWhichCopy = nullptr;
        server->Stop();
        TestWorld::TearDown();
    }

    // A manager on a new object, switched on, its client ready (the launch wait is not awaited).
    CloudBackendManager* MakeManager(bool autoConnect = false) {
        auto* o = engine::Object::Create("CloudBackendManager");
        auto* m = o->AddComponent<CloudBackendManager>();
        m->useCloudSave = true;
        m->autoConnect = autoConnect;
        m->serviceUrl = "http://127.0.0.1:" + std::to_string(port);
        m->CreateClient();
        return m;
    }
    // Steps frames until the condition holds (the answers come from worker threads); false after
    // the time limit.
    bool Until(const std::function<bool()>& done, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Signs in with an e-mail and waits for the sync that follows.
    bool SignIn(CloudBackendManager* m, const std::string& email, const std::string& password, bool create,
                int* failureCode = nullptr) {
        bool finished = false, ok = false;
        m->AuthenticateEmailPassword(
            email, password, create, [&] { finished = ok = true; },
            [&](const std::string&, int code) {
                finished = true;
                if (failureCode) *failureCode = code;
            });
        return Until([&] { return finished; }) && ok;
    }
    // Moves the game to another device: its own data folder, fresh stores.
    void SwitchDevice(const std::string& name) {
        const auto dir = serverDir / name;
        std::filesystem::create_directories(dir);
        engine::PlainStore::Save();
        engine::ProgressStore::Save();
        ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
        engine::PlainStore::Reload();
        engine::ProgressStore::Reload();
    }
    std::string OutboxToken() const {
        std::ifstream in(serverDir / "outbox.jsonl");
        std::string line, last;
        while (std::getline(in, line)) last = line;
        const auto j = nlohmann::json::parse(last, nullptr, false);
        return j.is_object() ? j.value("token", "") : "";
    }

    std::filesystem::path serverDir;
    std::unique_ptr<ashgrove_server::CloudServer> server;
    int port = 0;
};

}  // namespace cloud_testing
