/*
 * Reads and writes the authored settings of particle systems and runs their clocks. RenderSystem
 * calls Advance each frame, which moves clock_ forward, ages written particles, counts down the
 * start delay, emits, and then reports collisions that have come due. Emitted particles exist only
 * as a time, dieAt_, up to which something may still live, while written ones are real entries in
 * written_. Play, Stop, Pause and Clear change flags through ForEach, and the next Advance acts on
 * them. Collisions are found by raycast at emission and wait in pending_ until clock_ reaches
 * their arrival time.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER(ParticleSystem) {
    t.Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("collision", &ParticleSystem::collision);
}

// ---- authoring ----

namespace {
// Rejects keys outside the allowed list, so a misspelt setting fails with its name instead of
// silently leaving a default in place.
void Keys(const Json& j, std::initializer_list<const char*> allowed, const char* what) {
    if (!j.is_object()) throw std::runtime_error(std::string(what) + " must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) throw std::runtime_error(std::string("unknown ") + what + " key '" + it.key() + "'");
    }
}
template <class T>
void Get(const Json& j, const char* k, T& out) {
    // A missing key leaves out as it was, which is how the module defaults survive a partial
    // object.
    if (!j.contains(k)) return;
    const Json& v = j[k];
    // JSON booleans and numbers are kept apart: 1 is refused for a bool and true is refused for a
    // number.
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) throw std::runtime_error(std::string("\"") + k + "\" must be true or false");
    } else {
        if (!v.is_number()) throw std::runtime_error(std::string("\"") + k + "\" must be a number");
    }
    out = v.get<T>();
}
}  // namespace

// A plain 3 sets both ends to 3 in Constant mode. [0.5, 1.5] becomes TwoConstants, and so does [3,
// 3], which therefore is written back as a pair.
void from_json(const Json& j, MinMaxCurve& c) {
    if (j.is_number()) {
        c = MinMaxCurve(j.get<float>());
    } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        c = MinMaxCurve(j[0].get<float>(), j[1].get<float>());
    } else {
        throw std::runtime_error("expected a number or [min, max]");
    }
}
void to_json(Json& j, const MinMaxCurve& c) {
    if (c.mode == MinMaxCurve::Mode::Constant)
        j = c.constantMax;
    else
        j = Json::array({c.constantMin, c.constantMax});
}

void from_json(const Json& j, ParticleMainModule& m) {
    Keys(j,
         {"duration", "loop", "prewarm", "startDelay", "startLifetime", "startSpeed", "startSize", "startColor",
          "simulationSpeed", "playOnAwake", "useUnscaledTime", "maxParticles", "simulationSpace", "cullingMode"},
         "main");
    // Values are read into a fresh module and assigned to m only at the end. A throw on the way
    // leaves m unchanged, and keys left out go back to their defaults rather than keeping what m
    // held.
    ParticleMainModule out;
    Get(j, "duration", out.duration);
    Get(j, "loop", out.loop);
    Get(j, "prewarm", out.prewarm);
    Get(j, "simulationSpeed", out.simulationSpeed);
    Get(j, "playOnAwake", out.playOnAwake);
    Get(j, "useUnscaledTime", out.useUnscaledTime);
    Get(j, "maxParticles", out.maxParticles);
    if (j.contains("startDelay")) from_json(j["startDelay"], out.startDelay);
    if (j.contains("startLifetime")) from_json(j["startLifetime"], out.startLifetime);
    if (j.contains("startSpeed")) from_json(j["startSpeed"], out.startSpeed);
    if (j.contains("startSize")) from_json(j["startSize"], out.startSize);
    if (j.contains("startColor")) {
        // The codec collects its errors in the context instead of throwing, so the first one is
        // turned into an exception here to match the other keys.
        LoadContext ctx;
        FieldCodec<Vector4>::Read(j["startColor"], out.startColor, ctx);
        if (!ctx.ok()) throw std::runtime_error("startColor: " + ctx.errors()[0]);
    }
    for (const char* k : {"simulationSpace", "cullingMode"})
        if (j.contains(k) && !j[k].is_string()) throw std::runtime_error(std::string("\"") + k + "\" must be a name");
    if (j.contains("simulationSpace")) {
        const std::string v = j["simulationSpace"].get<std::string>();
        if (v != "Local" && v != "World") throw std::runtime_error("\"simulationSpace\" is Local or World");
        out.simulationSpace =
            v == "World" ? ParticleSystemSimulationSpace::World : ParticleSystemSimulationSpace::Local;
    }
    if (j.contains("cullingMode")) {
        const std::string v = j["cullingMode"].get<std::string>();
        if (v != "Automatic" && v != "AlwaysSimulate")
            throw std::runtime_error("\"cullingMode\" is Automatic or AlwaysSimulate");
        out.cullingMode =
            v == "AlwaysSimulate" ? ParticleSystemCullingMode::AlwaysSimulate : ParticleSystemCullingMode::Automatic;
    }
    // Written as a negated comparison so that NaN is refused along with 0 and negatives. Advance
    // wraps time_ with fmod by this value, which needs a divisor above 0.
    if (!(out.duration > 0.f)) throw std::runtime_error("\"duration\" must be above 0");
    if (out.startLifetime.Max() < 0.f) throw std::runtime_error("\"startLifetime\" must not be negative");
    m = out;
}
void to_json(Json& j, const ParticleMainModule& m) {
    j = Json{
        {"duration", m.duration},
        {"loop", m.loop},
        {"prewarm", m.prewarm},
        {"startDelay", Json(m.startDelay)},
        {"startLifetime", Json(m.startLifetime)},
        {"startSpeed", Json(m.startSpeed)},
        {"startSize", Json(m.startSize)},
        {"startColor", FieldCodec<Vector4>::Write(m.startColor)},
        {"simulationSpeed", m.simulationSpeed},
        {"playOnAwake", m.playOnAwake},
        {"useUnscaledTime", m.useUnscaledTime},
        {"maxParticles", m.maxParticles},
        {"simulationSpace", m.simulationSpace == ParticleSystemSimulationSpace::World ? "World" : "Local"},
        {"cullingMode", m.cullingMode == ParticleSystemCullingMode::AlwaysSimulate ? "AlwaysSimulate" : "Automatic"}};
}

void from_json(const Json& j, ParticleEmissionModule& m) {
    Keys(j, {"enabled", "rateOverTime"}, "emission");
    ParticleEmissionModule out;
    Get(j, "enabled", out.enabled);
    Get(j, "rateOverTime", out.rateOverTime);
    m = out;
}
void to_json(Json& j, const ParticleEmissionModule& m) {
    j = Json{{"enabled", m.enabled}, {"rateOverTime", m.rateOverTime}};
}

void from_json(const Json& j, ParticleCollisionModule& m) {
    Keys(j, {"enabled", "collidesWith"}, "collision");
    ParticleCollisionModule out;
    Get(j, "enabled", out.enabled);
    Get(j, "collidesWith", out.collidesWith);
    m = out;
}
void to_json(Json& j, const ParticleCollisionModule& m) {
    j = Json{{"enabled", m.enabled}, {"collidesWith", m.collidesWith}};
}

// ---- playing ----

namespace {
// Every system on the object and below it, inactive ones included, without building a list
// (IsAlive is polled every frame by code waiting for an effect to end).
template <class F>
void Visit(Object& o, F& f) {
    // An object's own systems come before those of its children, depth first. The cast picks out
    // particle systems, and those no longer alive are passed over.
    for (auto& c : o.components())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && p->alive()) f(*p);
    for (Transform* ch : o.transform().children()) Visit(*ch->gameObject(), f);
}
}  // namespace

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    Visit(*gameObject(), f);
}

// A paused system only resumes, and a playing one carries on undisturbed. Otherwise a new cycle
// starts at time 0, but clock_, live_ and dieAt_ are kept, so what an earlier play emitted still
// dies at its own time.
void ParticleSystem::PlayOne() {
    if (paused_) {  // resumes
        paused_ = false;
        return;
    }
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.f;
    // The longer end of a two-value delay is used, not a random pick, so [0.2, 0.5] waits 0.5
    // seconds.
    delayLeft_ = std::max(0.f, main.startDelay.Max());
    // OnEnable has normally added the system already; Add ignores duplicates, so it still advances
    // once per frame.
    RenderSystem::Get().Add(this);
}

// Fixes the time by which the last emitted particle is gone, counted from at rather than from the
// current clock. The emitting_ check keeps a second call from pushing dieAt_ later, and when
// nothing was emitted dieAt_ is left alone.
void ParticleSystem::EndEmission(double at) {
    if (!emitting_) return;
    emitting_ = false;
    if (live_) dieAt_ = at + main.startLifetime.Max();
}

void ParticleSystem::StopOne(ParticleSystemStopBehavior behavior) {
    // During the start delay this play has emitted nothing, so dieAt_ must not be extended for
    // particles left from an earlier one.
    if (playing_ && !(delayLeft_ > 0.f)) EndEmission(clock_);
    playing_ = paused_ = emitting_ = false;
    time_ = 0.f;
    // With StopEmitting, live_ stays set and ParticlesLive holds until clock_ reaches dieAt_, so
    // IsAlive can still be true after a stop.
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) live_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.PlayOne(); });
}
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& p) { p.StopOne(behavior); });
}
void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.playing_ || p.ParticlesLive()) p.paused_ = true;
    });
}
void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p.live_ = false;
        p.written_.clear();
    });
}

void ParticleSystem::SetParticles(const Particle* particles, int count) {
    // The inner max keeps the upper limit from falling below 0, since std::clamp needs ordered
    // limits. With maxParticles at 1000, a count of 1500 keeps the first 1000, and a negative
    // count keeps none.
    const int n = particles ? std::clamp(count, 0, std::max(main.maxParticles, 0)) : 0;
    written_.assign(particles, particles + n);
}

int ParticleSystem::GetParticles(Particle* out, int capacity) const {
    // A null out or a negative capacity copies nothing and returns 0.
    const int n = out ? std::min(capacity, particleCount()) : 0;
    std::copy(written_.begin(), written_.begin() + std::max(n, 0), out);
    return std::max(n, 0);
}
// PlayOne sets emitting_ at once, so a system waiting out its start delay counts as alive. A
// paused one does too, unlike in isEmitting. Written particles are not considered.
bool ParticleSystem::IsAlive(bool withChildren) {
    bool alive = false;
    ForEach(withChildren,
            [&](ParticleSystem& p) { alive = alive || (p.playing_ && p.emitting_) || p.ParticlesLive(); });
    return alive;
}

// One simulation step. Order matters: clock_ moves first, because lifetimes and collision times
// are compared with it, and collisions go out last, after the state of this step is settled.
void ParticleSystem::Advance(float dt) {
    if (paused_) return;
    float d = dt * main.simulationSpeed;
    // Zero, negative and NaN steps fail the first test and infinite ones the second, so clock_ can
    // only move forward and stays finite.
    if (!(d > 0.f) || !std::isfinite(d)) return;
    clock_ += d;
    // Written particles drift by their velocity and go at the end of their lifetime.
    if (!written_.empty()) {
        for (Particle& p : written_) {
            p.position += p.velocity * d;
            p.remainingLifetime -= d;
        }
        std::erase_if(written_, [](const Particle& p) { return !(p.remainingLifetime > 0.f); });
    }
    if (!playing_) {  // stopped: what was emitted dies off by itself
        DeliverCollisions();
        return;
    }
    // The part of the step beyond the delay is spent on emission. With 0.02 left and a step of
    // 0.05, delayLeft_ becomes -0.03 and d becomes 0.03.
    if (delayLeft_ > 0.f) {
        delayLeft_ -= d;
        if (delayLeft_ > 0.f) return;
        d = -delayLeft_;
        delayLeft_ = 0.f;
    }
    if (emitting_) {
        time_ += d;
        if (emission.enabled && (emission.rateOverTime > 0.f)) {
            live_ = true;
            // Pushed forward on every emitting step, so the system counts as live until the
            // longest lifetime has passed since the last emission.
            dieAt_ = clock_ + main.startLifetime.Max();
            if (collision.enabled) EmitCollisions(d);
        }
        if (time_ >= main.duration) {
            if (main.loop) {
                // Keeps the overshoot, so cycles do not drift: 5.02 with a duration of 5 goes on
                // from 0.02. A step longer than several cycles wraps in one go.
                time_ = std::fmod(time_, main.duration);
            } else {
                // Emission ended partway through this step, so lifetimes count from that moment.
                // With duration 1, lifetime 1.5 and both time_ and clock_ at 1.03, over is 0.03
                // and dieAt_ becomes 2.5.
                double over = time_ - main.duration;
                time_ = main.duration;
                EndEmission(clock_ - over);
            }
        }
    }
    // A finished one-shot stops by itself once the last of it has died.
    if (!emitting_ && !ParticlesLive()) playing_ = false;
    DeliverCollisions();
}

// Turns the step into whole particles and casts one ray for each. The fraction stays in
// emitCarry_: at rate 10 and steps of 0.05, each step adds 0.5, so a particle leaves on every
// second step.
void ParticleSystem::EmitCollisions(float d) {
    emitCarry_ += d * emission.rateOverTime;
    const float speed = main.startSpeed.Max();
    // The farthest a particle can fly before it dies: speed 5 and lifetime 5 reach 25 units.
    const float reach = speed * main.startLifetime.Max();
    while (emitCarry_ >= 1.f) {
        emitCarry_ -= 1.f;
        // Particles that cannot travel are still taken off the carry, and the check keeps the
        // division by speed below from meeting 0.
        if (!(speed > 0.f) || !(reach > 0.f)) continue;
        const Vector3 direction = transform().forward();
        RaycastHit hit;
        if (!Physics::Raycast(transform().position(), direction, hit, reach, collision.collidesWith,
                              QueryTriggerInteraction::Ignore))
            continue;
        // The hit is due when the particle would arrive: 10 units away at speed 5 is 2 simulated
        // seconds from now. The ray is not cast again, so later movement of the object does not
        // change the hit.
        pending_.push_back({clock_ + hit.distance / speed,
                            {hit.point, hit.normal, direction * speed, hit.collider},
                            Ref<Object>(hit.collider->gameObject())});
    }
}

void ParticleSystem::DeliverCollisions() {
    if (pending_.empty()) return;
    // Due hits leave pending_ before any handler runs, so each is delivered once and the handlers
    // work beside a list that is not being walked.
    std::vector<PendingHit> due;
    std::erase_if(pending_, [&](PendingHit& h) {
        if (h.at > clock_) return false;
        due.push_back(std::move(h));
        return true;
    });
    // One call per object met, in the order the hits came.
    for (size_t i = 0; i < due.size(); ++i) {
        // Resolved for each hit in turn, because an earlier handler may have destroyed the object.
        Object* other = due[i].other.Get();
        if (!other) continue;
        const uint64_t key = due[i].other.Key();
        bool first = true;
        // Hits are grouped under the first one with the same key. For A, B, A, the first pass
        // reports both hits on A, the second reports B, and the third is skipped.
        for (size_t j = 0; j < i; ++j) first = first && due[j].other.Key() != key;
        if (!first) continue;
        reporting_.clear();
        for (size_t j = i; j < due.size(); ++j)
            if (due[j].other.Key() == key) reporting_.push_back(due[j].event);
        // Opens the window in which GetCollisionEvents answers for this object. A key of 0 means
        // no report is under way, so the list is empty outside the handler.
        reportingKey_ = key;
        onParticleCollision.Invoke(*other);
        reportingKey_ = 0;
        reporting_.clear();
    }
}

int ParticleSystem::GetCollisionEvents(Object& other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    if (reportingKey_ != 0 && Ref<Object>(&other).Key() == reportingKey_) out = reporting_;
    return static_cast<int>(out.size());
}

void ParticleSystem::OnEnable() {
    RenderSystem::Get().Add(this);
    if (main.playOnAwake) PlayOne();
}
// Emitted and written particles both go, so enabling the object again does not bring back old
// ones.
void ParticleSystem::OnDisable() {
    StopOne(ParticleSystemStopBehavior::StopEmittingAndClear);
    written_.clear();
    RenderSystem::Get().Remove(this);
}
void ParticleSystem::OnDestroy() { RenderSystem::Get().Remove(this); }

// Takes the largest sum, not the largest parts: systems of 2 + 1.5 and 3 + 0.2 give 3.5. Start
// delay and simulationSpeed do not enter, a looping system counts as one cycle, and an object
// without systems gives 0.
float ParticleSystems::LongestDuration(Object& o) {
    float longest = 0.f;
    auto f = [&](ParticleSystem& p) { longest = std::max(longest, p.main.duration + p.main.startLifetime.Max()); };
    Visit(o, f);
    return longest;
}

}  // namespace engine
