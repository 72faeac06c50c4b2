#pragma once
// The idle walk of an enemy moved by its character controller rather than a navigation agent: it
// walks between the 25 named waypoints "BosAraNoktaYardimcisi_0".."_24" of the realm, each leading
// to a few neighbours drawn at random, and pauses 5 s at each. Only while its fight allows wandering.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Animation;
class CharacterController;
}  // namespace engine

class Saldir;

class dolan2 : public engine::Component {
    ENGINE_COMPONENT(dolan2)
public:
    engine::Ref<engine::Object> oAnkiAranokta;
    int rastgele = 0;
    float inAirMultiplier = 0.25f;
    float sayac = 0.f;
    std::string idleIsmi;
    std::string yurumeAnimasyonuIsmi;
    bool hareketEdiyorMu = false;
    bool idleMi = false;
    engine::Ref<engine::CharacterController> controller;
    float speed = 6.f;
    engine::Vector3 velocity{0.f};

    static constexpr const char* kWaypointPrefix = "BosAraNoktaYardimcisi_";
    static constexpr float kPause = 5.f;
    static constexpr float kArrival = 3.f;

    // The successors of a waypoint number (empty for a number outside the graph).
    static const std::vector<int>& Successors(int waypoint);
    // The waypoint that follows `current`: a successor drawn with equal chance, found by name; the
    // current one again when its name is not in the graph, none when the successor is missing.
    static engine::Object* NextWaypoint(engine::Object* current);

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Animation> anim_;
    engine::Ref<Saldir> saldir_;
};
