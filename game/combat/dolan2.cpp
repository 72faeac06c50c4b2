/*
 * Steers a character controller from waypoint to waypoint. Update switches between two states: a
 * pause while idleMi is set, and a walk towards oAnkiAranokta. hareketEdiyorMu marks that the
 * current walk already has its target, so NextWaypoint draws from the graph in Successors once per
 * leg. While the Saldir forbids wandering, timer and target stay as they are and the walk later
 * resumes from there.
 */
#include "game/combat/dolan2.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/combat/Saldir.h"

using engine::Vector3;

ENGINE_REGISTER(dolan2) {
    t.Field("oAnkiAranokta", &dolan2::oAnkiAranokta)
        .Field("inAirMultiplier", &dolan2::inAirMultiplier)
        .Field("idleIsmi", &dolan2::idleIsmi)
        .Field("yurumeAnimasyonuIsmi", &dolan2::yurumeAnimasyonuIsmi)
        .Field("speed", &dolan2::speed);
}

// The row's position is the waypoint's number, so rows cannot be reordered or removed without
// changing the entries. Links run one way: 0 leads to 18, but 18 leads only to 16 and 19.
const std::vector<int>& dolan2::Successors(int waypoint) {
    static const std::vector<std::vector<int>> kGraph = {{19, 2, 1, 18, 9, 8, 3},
                                                         {0, 19, 20, 7, 2, 24},
                                                         {0, 19, 1, 3},
                                                         {5, 2, 4, 0},
                                                         {3, 8, 10},
                                                         {23, 6, 3},
                                                         {23, 5, 7},
                                                         {6, 1},
                                                         {0, 4, 10, 9},
                                                         {14, 13, 12, 10, 8, 15},
                                                         {9, 12, 11, 8},
                                                         {10, 12},
                                                         {10, 9, 13, 11},
                                                         {12, 9, 14, 15},
                                                         {15, 13, 9, 17},
                                                         {17, 13, 14, 16, 9},
                                                         {18, 17, 15},
                                                         {15, 14, 16},
                                                         {16, 19},
                                                         {18, 1, 2, 0},
                                                         {1, 21},
                                                         {22, 20},
                                                         {21},
                                                         {5, 6},
                                                         {20, 1}};
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<int> kNone;
    return waypoint >= 0 && waypoint < static_cast<int>(kGraph.size()) ? kGraph[static_cast<size_t>(waypoint)] : kNone;
}

engine::Object* dolan2::NextWaypoint(engine::Object* current) {
    if (!current) return nullptr;
    std::string_view name = current->name;
    std::string_view prefix = kWaypointPrefix;
    if (name.substr(0, prefix.size()) != prefix) return current;
    std::string_view digits = name.substr(prefix.size());
    int n = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole rest of the name has to be a number: "12" passes, while "12b" or an empty rest
    // hands back the current waypoint.
    if (error != std::errc() || end != digits.data() + digits.size()) return current;
    const std::vector<int>& next = Successors(n);
    if (next.empty()) return current;
    int pick = next[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(next.size())))];
    return engine::Runtime::Get().Find(std::string(kWaypointPrefix) + std::to_string(pick));
}

void dolan2::Start() {
    controller = GetComponent<engine::CharacterController>();
    anim_ = GetComponent<engine::Animation>();
    saldir_ = GetComponent<Saldir>();
}

void dolan2::Update() {
    Saldir* fight = saldir_.Get();
    // An enemy without a Saldir is free to wander all the time.
    if (fight && !fight->dolansinMi) return;
    float dt = engine::Time::deltaTime;
    engine::Animation* a = anim_.Get();
    if (idleMi) {
        if (a && !idleIsmi.empty() && !a->IsPlaying(idleIsmi)) a->Play(idleIsmi);
        sayac += dt;
        if (sayac > kPause) {
            idleMi = false;
            sayac = 0.f;
        }
        return;
    }
    if (!hareketEdiyorMu) {
        // The waypoint assigned at the start is the one being left: the first walk already goes to
        // one of its neighbours.
        oAnkiAranokta = NextWaypoint(oAnkiAranokta.Get());
        hareketEdiyorMu = true;
    }
    engine::Object* waypoint = oAnkiAranokta.Get();
    engine::CharacterController* body = controller.Get();
    if (!waypoint || !body) return;
    Vector3 to = waypoint->transform().position() - transform().position();
    // Height is dropped, so arrival is judged on the ground plane and the body stays upright when
    // it turns.
    to.y = 0.f;
    float distance = engine::Vec3::Magnitude(to);
    // Right on top of the waypoint there is no direction to divide out; a zero vector avoids the
    // division by zero, and the rotation is left alone.
    Vector3 direction = distance > 1e-5f ? to / distance : Vector3(0.f);
    if (distance > 1e-5f) transform().SetRotation(engine::Quat::LookRotation(direction));
    // Scaled before gravity is added, so only the horizontal part shrinks: at speed 6 and the
    // default 0.25, the enemy drifts at 1.5 units a second in the air.
    if (!body->isGrounded()) direction *= inAirMultiplier;
    // Gravity enters as a constant part of the velocity and does not build up, so the fall is
    // steady. It is multiplied by speed too, which means a faster walker also falls faster.
    body->Move((direction + engine::Physics::gravity) * speed * dt);
    if (a && !yurumeAnimasyonuIsmi.empty() && !a->IsPlaying(yurumeAnimasyonuIsmi)) a->Play(yurumeAnimasyonuIsmi);
    // The distance was measured before this frame's move. Clearing hareketEdiyorMu makes the first
    // frame after the pause draw a new waypoint.
    if (distance < kArrival) {
        idleMi = true;
        hareketEdiyorMu = false;
    }
    if (body->isGrounded()) velocity = Vector3(0.f);
    Vector3 flat = body->velocity();
    flat.y = 0.f;
    // Facing the controller's real velocity overrides the turn towards the waypoint, so a body
    // pushed off its line looks where it is going. Below 0.1 the earlier rotation stands.
    if (engine::Vec3::Magnitude(flat) > 0.1f) transform().SetRotation(engine::Quat::LookRotation(flat));
}
