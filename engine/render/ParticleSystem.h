#pragma once
// Particle systems as timers: no particle is simulated, but a system knows when it emits and how
// long what it emitted lives, so game code can wait for an effect to finish. Particles written by
// code (SetParticles) are kept as given, age by their remaining lifetime and are what the desktop
// front end draws, as camera-facing points. A system emits from
// Play (after its start delay) for `duration` seconds, again and again when looping; what it
// emitted lives up to the longest start lifetime after emission stops. Advances after LateUpdate
// in scaled time (main.useUnscaledTime: real time), times simulationSpeed. Authored:
//   "ParticleSystem": {"main": {"duration": 1, "loop": false, "startLifetime": [0.5, 1.5],
//                               "startDelay": 0, "playOnAwake": true, "simulationSpeed": 1},
//                      "emission": {"enabled": true, "rateOverTime": 10}}
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;

// A value that is a constant or a random pick between two constants.
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants } mode = Mode::Constant;
    float constantMin = 0.f;
    float constantMax = 0.f;
    MinMaxCurve() = default;
    MinMaxCurve(float v) : constantMin(v), constantMax(v) {}  // NOLINT: a plain number reads as a constant
    MinMaxCurve(float lo, float hi) : mode(Mode::TwoConstants), constantMin(lo), constantMax(hi) {}
    float constant() const { return constantMax; }
    float Max() const { return std::max(constantMin, constantMax); }
};

// Where written particles live: in the world, or relative to the system's object.
enum class ParticleSystemSimulationSpace { Local, World };
// Whether a system advances while nothing sees it (nothing here is culled; kept for authoring).
enum class ParticleSystemCullingMode { Automatic, AlwaysSimulate };

// One particle as code writes and reads it.
struct Particle {
    Vector3 position{0.f};
    Vector3 velocity{0.f};
    Color startColor = Colors::white;
    float startSize = 1.f;
    float remainingLifetime = 0.f;
    float startLifetime = 0.f;
};

struct ParticleMainModule {
    float duration = 5.f;
    bool loop = true;
    bool prewarm = false;
    MinMaxCurve startDelay{0.f};
    MinMaxCurve startLifetime{5.f};
    MinMaxCurve startSpeed{5.f};
    MinMaxCurve startSize{1.f};
    Color startColor = Colors::white;
    float simulationSpeed = 1.f;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemCullingMode cullingMode = ParticleSystemCullingMode::Automatic;
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.f;
};

// One particle's hit on a collider.
struct ParticleCollisionEvent {
    Vector3 intersection{0.f};
    Vector3 normal{0.f};
    Vector3 velocity{0.f};
    Collider* collider = nullptr;
};

// Particles that meet the world. Each particle emitted flies from the system along its forward at
// the start speed; where that line meets a solid collider of `collidesWith` within the particle's
// lifetime, the system raises onParticleCollision(other) when the particle gets there, and
// GetCollisionEvents then gives the hits on that object.
struct ParticleCollisionModule {
    bool enabled = false;
    int collidesWith = ~0;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleCollisionModule collision;
    // Raised once per object met, with that object, while its hits are reported.
    Event<Object&> onParticleCollision;

    // withChildren: the systems on this object's children too (inactive ones included).
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emitting, or something emitted still lives.
    bool IsAlive(bool withChildren = true);

    // Replaces the written particles with the first `count` of `particles` (at most maxParticles;
    // none for null or a count of 0). They move by their velocity and go when their remaining
    // lifetime runs out.
    void SetParticles(const Particle* particles, int count);
    // Copies up to `capacity` written particles into `out`; the number copied.
    int GetParticles(Particle* out, int capacity) const;
    int particleCount() const { return static_cast<int>(written_.size()); }
    const std::vector<Particle>& particles() const { return written_; }

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && !paused_ && emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && !ParticlesLive(); }
    float time() const { return time_; }  // seconds into the current cycle
    // The hits on `other` being reported now (inside OnParticleCollision); their count.
    int GetCollisionEvents(Object& other, std::vector<ParticleCollisionEvent>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;
    template <class F>
    void ForEach(bool withChildren, F&& f);
    bool ParticlesLive() const { return live_ && clock_ < dieAt_; }
    void PlayOne();
    void StopOne(ParticleSystemStopBehavior behavior);
    void Advance(float dt);
    void EndEmission(double at);
    void EmitCollisions(float d);
    void DeliverCollisions();

    bool playing_ = false, paused_ = false, emitting_ = false;
    bool live_ = false;  // something was emitted and may still live
    float delayLeft_ = 0.f;
    float time_ = 0.f;
    double clock_ = 0.0;  // simulated seconds since the system was made
    double dieAt_ = 0.0;
    struct PendingHit {
        double at;
        ParticleCollisionEvent event;
        Ref<Object> other;
    };
    float emitCarry_ = 0.f;
    std::vector<PendingHit> pending_;
    std::vector<ParticleCollisionEvent> reporting_;
    uint64_t reportingKey_ = 0;
    std::vector<Particle> written_;
};

// The longest a fresh play of the object's effects can last: duration + longest start lifetime,
// over the object and all its children (inactive ones included).
struct ParticleSystems {
    static float LongestDuration(Object& o);
};

void from_json(const Json& j, MinMaxCurve& c);
void to_json(Json& j, const MinMaxCurve& c);
void from_json(const Json& j, ParticleMainModule& m);
void to_json(Json& j, const ParticleMainModule& m);
void from_json(const Json& j, ParticleEmissionModule& m);
void to_json(Json& j, const ParticleEmissionModule& m);
void from_json(const Json& j, ParticleCollisionModule& m);
void to_json(Json& j, const ParticleCollisionModule& m);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSystemStopBehavior, "StopEmittingAndClear", "StopEmitting");
ENGINE_ENUM_NAMES(engine::ParticleSystemSimulationSpace, "Local", "World");
ENGINE_ENUM_NAMES(engine::ParticleSystemCullingMode, "Automatic", "AlwaysSimulate");
