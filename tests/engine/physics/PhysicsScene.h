/*
 * Builds small physics scenes from one-line helpers and records the contacts that happen in them.
 * The fixture's helpers create an object, set its position and layer, and only then add and
 * configure the collider. A log component on an object turns the callbacks it receives into a list
 * in order of arrival, which a test reads back after stepping the world. Controllers are driven
 * frame by frame: the world steps first and the move follows, using the time of that frame.
 */
#pragma once
// Small scenes for the physics tests: objects with one collider each, and a component that writes
// down the trigger and collision callbacks it hears.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/support/TestWorld.h"

// Writes "<callback> <other object's name>" with the fixed step it came in.
class ContactLog : public engine::Component {
    ENGINE_COMPONENT(ContactLog)
public:
    struct Entry {
        std::string what;
        std::string other;
        double fixedTime;
        // Filled for collision callbacks only; trigger entries leave it default-constructed.
        engine::Collision collision;
    };
    std::vector<Entry> entries;
    // Lets a test see how the world copes with a callback that throws. The entry is added before
    // the throw, so the log still shows the call.
    bool throwOnEnter = false;

    void OnTriggerEnter(engine::Collider& c) override {
        Add("TriggerEnter", c);
        if (throwOnEnter) throw std::runtime_error("trigger failure");
    }
    void OnTriggerStay(engine::Collider& c) override { Add("TriggerStay", c); }
    void OnTriggerExit(engine::Collider& c) override { Add("TriggerExit", c); }
    void OnCollisionEnter(const engine::Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Add("CollisionExit", c); }

    // Lists "callback name" pairs in order of arrival. The prefix is matched at the start only, so
    // "Trigger" takes enter, stay and exit alike, and an empty prefix takes everything.
    std::vector<std::string> Kinds(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (auto& e : entries)
            if (e.what.rfind(prefix, 0) == 0) out.push_back(e.what + " " + e.other);
        return out;
    }
    // Needs the full callback name, unlike the prefix above: "Trigger" counts nothing.
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& e : entries) n += e.what == what;
        return n;
    }

private:
    void Add(const char* what, engine::Collider& c) {
        entries.push_back({what, c.gameObject()->name, engine::Time::fixedTime, {}});
    }
    void Add(const char* what, const engine::Collision& c) {
        // The other object may be null, in which case "?" stands in for its name. The name is
        // copied as text, so it can be read after the object is gone.
        entries.push_back({what, c.gameObject ? c.gameObject->name : "?", engine::Time::fixedTime, c});
    }
};

class PhysicsTest : public testing_support::TestWorld {
protected:
    using Vector3 = engine::Vector3;

    static engine::Object* Make(const std::string& name, const Vector3& position, int layer = 0) {
        engine::Object* o = engine::Object::Create(name);
        o->transform().SetPosition(position);
        o->layer = layer;
        return o;
    }
    static engine::BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size,
                                    bool trigger = false, int layer = 0) {
        engine::Object* o = Make(name, position, layer);
        auto* b = o->AddComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    static engine::SphereCollider* Sphere(const std::string& name, const Vector3& position, float radius,
                                          bool trigger = false, int layer = 0) {
        engine::Object* o = Make(name, position, layer);
        auto* s = o->AddComponent<engine::SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return s;
    }
    // A floor whose top face is at y = top.
    static engine::BoxCollider* Floor(float top = 0.f, float extent = 60.f) {
        return Box("Floor", {0.f, top - 0.5f, 0.f}, {extent, 1.f, extent});
    }
    // A controller (height 2, radius 0.5) whose feet are at `feet`.
    static engine::CharacterController* Controller(const std::string& name, const Vector3& feet) {
        engine::Object* o = Make(name, feet);
        auto* cc = o->AddComponent<engine::CharacterController>();
        // With a height of 2, a centre 1 m up puts the bottom of the capsule at the object's
        // position, so position and feet are the same point.
        cc->center = {0.f, 1.f, 0.f};
        return cc;
    }
    // One frame in which the controller moves at `velocity` with a steady downward pull, the way
    // a game's movement code does.
    void WalkFrame(engine::CharacterController* cc, const Vector3& velocity, float dt = 1.f / 60.f) {
        Step(dt);
        // Must come after the step, which sets the deltaTime used here; the other way round the
        // move would use the previous frame's time.
        cc->Move((velocity + Vector3(0.f, -2.f, 0.f)) * engine::Time::deltaTime);
    }
    void Walk(engine::CharacterController* cc, const Vector3& velocity, double seconds) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one: 0.1 s gives 6 frames.
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) WalkFrame(cc, velocity);
    }
};
