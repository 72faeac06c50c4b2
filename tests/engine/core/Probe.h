/*
 * Every callback here except Update appends its id and name to one list shared by the whole
 * process, which tests clear and then compare with the order they expect. Update only counts, so
 * running frames does not fill the list.
 */
#pragma once
// A component that records its callbacks, shared by the core tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"

struct CallLog {
    static std::vector<std::string>& Get() {
        static std::vector<std::string> v;
        return v;
    }
    static void Add(const std::string& s) { Get().push_back(s); }
};

class Probe : public engine::Component {
    ENGINE_COMPONENT(Probe)
public:
    std::string id = "p";
    int value = 0;
    bool throwInUpdate = false;
    int updates = 0;
    void Awake() override { CallLog::Add(id + ".Awake"); }
    void OnEnable() override { CallLog::Add(id + ".OnEnable"); }
    void Start() override { CallLog::Add(id + ".Start"); }
    void Update() override {
        ++updates;
        // The count has already gone up, so an update that throws is still counted.
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void OnDisable() override { CallLog::Add(id + ".OnDisable"); }
    void OnDestroy() override { CallLog::Add(id + ".OnDestroy"); }
    void Ping() { CallLog::Add(id + ".Ping"); }
    void PingInt(int v) { CallLog::Add(id + ".Ping" + std::to_string(v)); }
};
