/*
 * Draws a glowing particle trail along the ground from the player to the current quest target.
 * Each LateUpdate finds the ground under the player, checks the areas where the trail is off,
 * resolves the target, then has BuildPath fill _pathCorners and PlaceParticles turn those corners
 * into particles. The particle system emits nothing itself; its whole content is overwritten every
 * time. Paths and mesh heights are kept between frames and dropped when the NavMesh version
 * changes. Awake must have run first, as it sizes the particle buffer and fills the lookup tables.
 */
#include "game/QuestSystem/QuestPathTrailEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/PortalKeeperManager.h"
#include "game/QuestSystem/GorevOku.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(QuestPathTrailEffect) {
    t.Field("_maxTrailDistance", &QuestPathTrailEffect::_maxTrailDistance)
        .Field("_particlesPerMeter", &QuestPathTrailEffect::_particlesPerMeter)
        .Field("_trailWidth", &QuestPathTrailEffect::_trailWidth)
        .Field("_groundOffset", &QuestPathTrailEffect::_groundOffset)
        .Field("_enableForwardMovement", &QuestPathTrailEffect::_enableForwardMovement)
        .Field("_forwardSpeed", &QuestPathTrailEffect::_forwardSpeed)
        .Field("_minParticleSize", &QuestPathTrailEffect::_minParticleSize)
        .Field("_maxParticleSize", &QuestPathTrailEffect::_maxParticleSize)
        .Field("_trailColor", &QuestPathTrailEffect::_trailColor)
        .Field("_sparkleColor", &QuestPathTrailEffect::_sparkleColor)
        .Field("_twinkleSpeed", &QuestPathTrailEffect::_twinkleSpeed)
        .Field("_waveFlowSpeed", &QuestPathTrailEffect::_waveFlowSpeed)
        .Field("_showGizmos", &QuestPathTrailEffect::_showGizmos);
}

namespace {
using engine::Vector3;

constexpr float kTwoPi = 6.28318530718f;
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Frac(float v) { return v - std::floor(v); }
// Positions at y -500 or lower do not count as a target.
bool Valid(const Vector3& p) { return p.y > -500.f; }
// Compares bytes rather than values: 0.f and -0.f count as different, which at worst costs one
// needless write of the transform.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// Each step falls back to a wider choice when the named layers do not exist, ending with all
// layers. The player's layer is then cut out, so ground rays do not stop on the player; the shift
// is unsigned because layer 31 would overflow a signed int.
int QuestPathTrailEffect::GroundMask() {
    int mask = engine::LayerMask::GetMask("Zemin", "Environment", "Default");
    if (mask == 0) mask = engine::LayerMask::GetMask("Zemin", "Default");
    if (mask == 0) mask = ~0;
    if (const int player = engine::LayerMask::NameToLayer("Oyuncu"); player >= 0)
        mask &= ~static_cast<int>(1u << player);
    return mask;
}

// Fixed pseudo-random values per index, computed once. A particle that keeps its index keeps its
// sideways offset, height, size and twinkle phase from frame to frame; fresh random numbers would
// make the trail flicker.
void QuestPathTrailEffect::BuildLookups() {
    for (int i = 0; i < LOOKUP_SIZE; ++i) {
        const float fi = static_cast<float>(i);
        // The floor of 0.0001 keeps the logarithm below finite when the sine reaches -1.
        const float u1 = std::max((std::sin(12.9898f * fi) + 1.f) / 2.f, 0.0001f);
        const float u2 = (std::cos(78.233f * fi) + 1.f) / 2.f;
        // The Box-Muller transform makes a bell-shaped value out of u1 and u2, so particles gather
        // near the middle of the trail; the clamp keeps outliers within 0.95 of the half width.
        _scatterLookup[i] = std::clamp(std::sin(kTwoPi * u2) * std::sqrt(-2.f * std::log(u1)) * 0.45f, -0.95f, 0.95f);
        _heightLookup[i] = std::fabs(std::sin(3.1415f * fi)) * 0.2f;
        _sizeLookup[i] =
            _minParticleSize + (_maxParticleSize - _minParticleSize) * Clamp01((std::sin(5.432f * fi) + 1.f) / 2.f);
        // Steps of the golden ratio spread the phases evenly over a full turn: index 1 gives 0.618
        // of a turn, index 2 wraps from 1.236 to 0.236.
        _phaseLookup[i] = Frac(0.618034f * fi) * kTwoPi;
    }
}

void QuestPathTrailEffect::DecideEndlessScene() {
    const std::string name = engine::SceneManager::GetActiveScene().name;
    _isEndlessDungeonScene = !name.empty() && name.find("EndlessDungeon") != std::string::npos;
}

void QuestPathTrailEffect::Awake() {
    // 1. In the world, at its origin.
    transform().SetParent(nullptr);
    // Particles are written in world coordinates, so the object sits at the origin with no parent
    // to move it.
    transform().SetPositionAndRotation(Vector3(0.f), engine::Quat::identity);
    transform().SetLocalScale(Vector3(1.f));
    // 2. A particle system that only shows what is written into it.
    engine::ParticleSystem* ps = GetComponent<engine::ParticleSystem>();
    if (!ps) ps = AddComponent<engine::ParticleSystem>();
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->main.maxParticles = MAX_PARTICLE_POOL;
    ps->main.playOnAwake = true;
    ps->main.loop = true;
    // Long enough that no particle expires between two rewrites; PlaceParticles sets the lifetime
    // anew each time.
    ps->main.startLifetime = 1000.f;
    ps->main.startSpeed = 0.f;
    ps->main.startSize = _maxParticleSize;
    ps->main.cullingMode = engine::ParticleSystemCullingMode::AlwaysSimulate;
    ps->emission.enabled = false;
    _particleSystem = ps;
    engine::ParticleSystemRenderer* renderer = GetComponent<engine::ParticleSystemRenderer>();
    if (!renderer) renderer = AddComponent<engine::ParticleSystemRenderer>();
    renderer->renderMode = engine::ParticleSystemRenderMode::Billboard;
    renderer->sortMode = engine::ParticleSystemSortMode::Distance;
    _particleRenderer = renderer;
    // 3, 4, 5.
    _particles.assign(MAX_PARTICLE_POOL, {});
    _pathCorners.reserve(64);
    _groundLayerMask = GroundMask();
    BuildLookups();
    DecideEndlessScene();
}

void QuestPathTrailEffect::OnEnable() {
    _sceneListener = engine::SceneManager::sceneLoaded.Add(this, &QuestPathTrailEffect::OnSceneLoaded);
    // The listener is off while the component is disabled, so a scene loaded meanwhile is caught
    // up on here.
    DecideEndlessScene();
}

void QuestPathTrailEffect::OnDisable() {
    engine::SceneManager::sceneLoaded.Remove(_sceneListener);
    ClearTrail();
}

void QuestPathTrailEffect::OnDestroy() {
    engine::SceneManager::sceneLoaded.Remove(_sceneListener);
    ClearTrail();
}

void QuestPathTrailEffect::OnSceneLoaded(const engine::Scene&, engine::LoadSceneMode) { DecideEndlessScene(); }

void QuestPathTrailEffect::Start() {
    ResolvePlayer();
    _gorevOku = engine::Runtime::Get().FindObjectOfType<GorevOku>(true);
    _hasValidTarget = ResolveTarget();
    if (engine::ParticleSystem* ps = _particleSystem.Get(); ps && !ps->isPlaying()) ps->Play();
}

// Tries the game hub, then the tag, then the quest component, and stops at the first hit. The
// player's height seeds _lastGroundedY, so a player who is in the air on the first frame still has
// a ground height to fall back on.
bool QuestPathTrailEffect::ResolvePlayer() {
    engine::Object* player = nullptr;
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu) player = hub->oyuncu.Get();
    if (!player) player = engine::Runtime::Get().FindWithTag("Player");
    if (!player)
        if (auto* q = engine::Runtime::Get().FindObjectOfType<OyuncuGorevKontrol>()) player = q->gameObject();
    if (!player) return false;
    _playerTransform = player;
    _oyuncuGorevKontrol = player->GetComponent<OyuncuGorevKontrol>();
    _characterController = player->GetComponent<engine::CharacterController>();
    _lastGroundedY = player->transform().position().y;
    _hasGroundedY = true;
    return true;
}

// The first valid position wins: the quest's dynamic object, its fixed point, then the HolyShine
// objects. On failure _currentTargetPos keeps its old value, so callers must go by the result.
bool QuestPathTrailEffect::ResolveTarget() {
    if (const OyuncuGorevKontrol* q = _oyuncuGorevKontrol.Get()) {
        if (engine::Object* o = q->DynamicTargetTransform.Get(); o && Valid(o->transform().position())) {
            _currentTargetPos = o->transform().position();
            return true;
        }
        if (q->DynamicQuestTarget && Valid(*q->DynamicQuestTarget)) {
            _currentTargetPos = *q->DynamicQuestTarget;
            return true;
        }
    }
    if (!_gorevOku) _gorevOku = engine::Runtime::Get().FindObjectOfType<GorevOku>(true);
    engine::Object* candidates[3] = {_gorevOku ? _gorevOku->HolyShine.Get() : nullptr, nullptr, nullptr};
    if (GameManager* hub = GameManager::Instance.Get()) candidates[1] = hub->HolyShine.Get();
    for (int n = 0; n < 3; ++n) {
        // The search by name through the scene is put off until both stored references have
        // failed.
        if (n == 2) candidates[2] = engine::Runtime::Get().Find("HolyShine");
        if (engine::Object* o = candidates[n]; o && Valid(o->transform().position())) {
            _currentTargetPos = o->transform().position();
            return true;
        }
    }
    return false;
}

bool QuestPathTrailEffect::IsPlayerCollider(const engine::RaycastHit& hit) const {
    const engine::Object* player = _playerTransform.Get();
    engine::Object* o = hit.collider ? hit.collider->gameObject() : nullptr;
    // A hit without an object counts as the player's, which makes both ground searches ignore it.
    if (!o) return true;
    if (o->tag == "Player") return true;
    return player && (o == player || o->transform().IsChildOf(&player->transform()));
}

// Finds the floor below the player even in mid-jump, so the trail does not rise with the player.
// Order of preference: NavMesh within 4 of the ray's ground, the ray's ground itself, NavMesh
// within 15 of the player, and last the remembered height.
Vector3 QuestPathTrailEffect::PlayerGroundPosition() {
    const Vector3 p = _playerTransform->transform().position();
    const bool grounded = _characterController && _characterController->isGrounded();
    const int n =
        engine::Physics::RaycastNonAlloc(p + Vector3(0.f, 0.5f, 0.f), Vector3(0.f, -1.f, 0.f), _groundRaycastHits, 50.f,
                                         _groundLayerMask, engine::QueryTriggerInteraction::Ignore);
    float best = -9999.f;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = _groundRaycastHits[static_cast<size_t>(i)];
        // Keeps the highest surface that is at most 0.35 above the player, whatever order the hits
        // come in. With the player at y 10, a step at 10.2 beats a floor at 8, while a surface at
        // 10.4 is passed over.
        if (IsPlayerCollider(h) || h.point.y > p.y + 0.35f || h.point.y <= best) continue;
        best = h.point.y;
        found = true;
    }
    float ground = p.y;
    // Ground seen by the ray or reported by the controller refreshes the remembered height; only
    // with neither is the old one used.
    if (found || grounded) {
        ground = found ? best : p.y;
        _lastGroundedY = ground;
        _hasGroundedY = true;
    } else if (_hasGroundedY) {
        ground = _lastGroundedY;
    }
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition({p.x, ground, p.z}, hit, 4.f, engine::NavMesh::AllAreas)) {
        _lastGroundedY = hit.position.y;
        return hit.position;
    }
    // Real ground under the player is preferred to the wider search below, which could pull the
    // start up to 15 units away.
    if (found) return {p.x, ground, p.z};
    if (engine::NavMesh::SamplePosition(p, hit, 15.f, engine::NavMesh::AllAreas)) {
        _lastGroundedY = hit.position.y;
        return hit.position;
    }
    return {p.x, ground, p.z};
}

// Any one condition is enough to switch the trail off. The managers may be absent, in which case
// their checks are skipped.
bool QuestPathTrailEffect::InDisabledArea(const Vector3& g) const {
    if (_isEndlessDungeonScene) return true;
    if (EndlessDungeonManager* endless = EndlessDungeonManager::Instance.Get(); endless && endless->isEndlessRunActive)
        return true;
    if (PortalKeeperManager* room = PortalKeeperManager::Instance.Get()) {
        if (room->IsInPortalRoom() || (room->portalKeeperPanel && room->portalKeeperPanel->activeSelf())) return true;
        if (engine::Object* spawn = room->portalKeeperRoomSpawnPoint.Get();
            spawn && glm::distance(g, spawn->transform().position()) <= kPortalRoomRadius)
            return true;
    }
    // The region of the world where the room stands, also without its manager.
    return g.x > kPortalRoomRegionX;
}

// Takes the exact bits of the floats, so equality and hash agree. Two nearly equal points are
// different keys and simply lead to a new query.
QuestPathTrailEffect::PointKey QuestPathTrailEffect::KeyOf(const Vector3& v) {
    PointKey k;
    std::memcpy(&k.x, &v.x, sizeof k.x);
    std::memcpy(&k.y, &v.y, sizeof k.y);
    std::memcpy(&k.z, &v.z, sizeof k.z);
    return k;
}

// Each coordinate is mixed in before a 64-bit multiplication, and the shifts bring high bits down,
// so points differing only in their last bits still spread over the table.
size_t QuestPathTrailEffect::PointKeyHash::operator()(const PointKey& k) const {
    uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ k.y) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 31) ^ k.z) * 0x94D049BB133111EBull;
    return static_cast<size_t>(h ^ (h >> 32));
}

// Everything derived from the NavMesh is dropped together when its version changes; keeping any
// part would mix heights or corners of the old mesh with the new one. Both BuildPath and
// PlaceParticles call this before they use kept data.
void QuestPathTrailEffect::CheckNavVersion() {
    const uint64_t version = engine::NavMesh::Version();
    if (_navVersionKnown && version == _navVersion) return;
    _navVersion = version;
    _navVersionKnown = true;
    _meshHeights.clear();
    _askedNow.clear();
    _askedBefore.clear();
    _pathKept = false;
}

void QuestPathTrailEffect::BuildPath(const Vector3& from) {
    CheckNavVersion();
    const PointKey fromKey = KeyOf(from), toKey = KeyOf(_currentTargetPos);
    // Compares the raw end points, before they are moved onto the mesh. A standing player with a
    // fixed target reuses the corners; any movement recalculates the path.
    if (_pathKept && fromKey == _pathFrom && toKey == _pathTo) {
        _debugStatus = _pathOnMesh ? "✨ Yol Aktif (NavMesh)" : "✨ Yol Aktif (Doğrudan Hat)";
        return;
    }
    _pathCorners.clear();
    Vector3 start = from, target = _currentTargetPos;
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(start, hit, 5.f, engine::NavMesh::AllAreas)) start = hit.position;
    // The target may lie 15 from the mesh, the start only 5. If nothing is found, the unsnapped
    // point stays in use.
    if (engine::NavMesh::SamplePosition(target, hit, 15.f, engine::NavMesh::AllAreas)) target = hit.position;
    if (engine::NavMesh::CalculatePath(start, target, engine::NavMesh::AllAreas, _navMeshPath) &&
        _navMeshPath.corners.size() >= 2) {
        _pathCorners.assign(_navMeshPath.corners.begin(), _navMeshPath.corners.end());
        // Pins the first corner to the start that was asked for, so the trail begins there.
        _pathCorners[0] = start;
        _pathOnMesh = true;
    } else {
        // Without a usable path the trail runs in a straight line, and PlaceParticles still brings
        // each particle to ground height.
        _pathCorners = {start, target};
        _pathOnMesh = false;
    }
    _debugStatus = _pathOnMesh ? "✨ Yol Aktif (NavMesh)" : "✨ Yol Aktif (Doğrudan Hat)";
    _totalPathLength = 0.f;
    for (size_t i = 1; i < _pathCorners.size(); ++i)
        _totalPathLength += glm::distance(_pathCorners[i - 1], _pathCorners[i]);
    _pathKept = true;
    _pathFrom = fromKey;
    _pathTo = toKey;
}

// Tries the cheapest source first: last frame's answer to the same request, the map of kept
// heights, a NavMesh query, then a ray onto the ground. Each way through adds exactly one entry to
// _askedNow, so a request has the same position in the list next frame as long as the trail is
// unchanged.
float QuestPathTrailEffect::SnapHeight(const Vector3& q) {
    // A trail draws at most a few hundred points a frame; far more kept points are old ones.
    constexpr size_t kMaxKeptHeights = 8192;
    const PointKey key = KeyOf(q);
    const size_t asked = _askedIndex++;
    // The key is compared as well, since a changed trail shifts the sequence. Only mesh heights
    // are reused: the NavMesh version says nothing about colliders that move.
    if (asked < _askedBefore.size() && _askedBefore[asked].onMesh && _askedBefore[asked].key == key) {
        _askedNow.push_back(_askedBefore[asked]);
        return _askedBefore[asked].height;
    }
    if (auto it = _meshHeights.find(key); it != _meshHeights.end()) {
        _askedNow.push_back({key, it->second, true});
        return it->second;
    }
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(q, hit, 4.f, engine::NavMesh::AllAreas)) {
        // Emptying the whole map bounds its size; points still in use are just queried once more.
        if (_meshHeights.size() >= kMaxKeptHeights) _meshHeights.clear();
        _meshHeights.emplace(key, hit.position.y);
        _askedNow.push_back({key, hit.position.y, true});
        return hit.position.y;
    }
    // Holds the place in the sequence; the height is not read because onMesh is false.
    _askedNow.push_back({key, 0.f, false});
    // The ray covers 3 above to 12 below the point. The highest accepted hit wins, hits more than
    // 2.5 above are dropped, and without any the point keeps its own height.
    const int n =
        engine::Physics::RaycastNonAlloc(q + Vector3(0.f, 3.f, 0.f), Vector3(0.f, -1.f, 0.f), _groundRaycastHits, 15.f,
                                         _groundLayerMask, engine::QueryTriggerInteraction::Ignore);
    float best = q.y;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = _groundRaycastHits[static_cast<size_t>(i)];
        if (IsPlayerCollider(h) || h.point.y > q.y + 2.5f || (found && h.point.y <= best)) continue;
        best = h.point.y;
        found = true;
    }
    return best;
}

void QuestPathTrailEffect::ClearTrail() {
    engine::ParticleSystem* ps = _particleSystem.Get();
    // Called on every frame on which the trail is off, so an already empty system is left alone.
    if (!ps || ps->particleCount() == 0) return;
    ps->SetParticles(nullptr, 0);
    ps->Clear();
}

// Rewrites the whole trail and returns how many particles it has. Positions and indices come from
// the path and the timers, so no particle needs a memory of its previous place.
int QuestPathTrailEffect::PlaceParticles(float dt) {
    engine::ParticleSystem* ps = _particleSystem.Get();
    if (!ps) return 0;
    if (_pathCorners.size() < 2 || _totalPathLength < 0.5f) {
        ClearTrail();
        return 0;
    }
    if (!ps->isPlaying()) ps->Play();
    CheckNavVersion();
    // Last frame's answers become the ones to compare with, and the index restarts at their first
    // entry. Doing this after any SnapHeight call would break the pairing.
    std::swap(_askedNow, _askedBefore);
    _askedNow.clear();
    _askedIndex = 0;
    // Spacing between particles: 4 per metre gives 0.25, and the floor of 0.5 per metre limits it
    // to 2 and avoids dividing by zero.
    const float s = 1.f / std::max(_particlesPerMeter, 0.5f);
    float f = 0.f;
    if (_enableForwardMovement) {
        _flowOffset += dt * _forwardSpeed;
        // Only the part within one spacing is needed, as the row of particles repeats after that:
        // with a spacing of 0.5, an offset of 1.3 becomes 0.3.
        f = std::fmod(_flowOffset, s);
    } else {
        _flowOffset = 0.f;
    }
    _waveTimer += dt * _waveFlowSpeed;
    _twinkleTimer += dt * _twinkleSpeed;
    // The limit is a thousand full turns. Taking off whole turns leaves the sine unchanged, so
    // nothing jumps, and small timers keep their float precision.
    if (_waveTimer > 6283.185f) _waveTimer = std::fmod(_waveTimer, kTwoPi);
    if (_twinkleTimer > 6283.185f) _twinkleTimer = std::fmod(_twinkleTimer, kTwoPi);
    const bool longerThanTrail = _totalPathLength > _maxTrailDistance;
    int k = 0;

    auto write = [&](const Vector3& from, const Vector3& to, const Vector3& at, float d, int index) {
        // 6. Sideways and onto the ground.
        Vector3 dir = to - from;
        // Horizontal and at right angles to the segment. A vertical segment has no such direction,
        // so its particles get no sideways offset.
        Vector3 side(-dir.z, 0.f, dir.x);
        const float len = glm::length(side);
        side = len > 0.f ? side / len : Vector3(0.f);
        Vector3 q = at + side * (_scatterLookup[index] * _trailWidth * 0.5f);
        q.y = SnapHeight(q);
        // 7. Fades.
        const float nearFade = Clamp01((d - 0.35f) / 0.85f);
        const float farFade = longerThanTrail ? Clamp01((_maxTrailDistance - d) / 3.f) : 1.f;
        const float endFade = Clamp01((_totalPathLength - d) / 1.5f);
        const float fade = nearFade * farFade * endFade;
        // Returns before k is raised, so a faded particle takes no slot in the pool.
        if (fade <= 0.01f) return;
        // 8, 9.
        const float wave = (std::sin(0.8f * d - _waveTimer) + 1.f) / 2.f;
        const float twinkle = (std::sin(_twinkleTimer + _phaseLookup[index]) + 1.f) / 2.f;
        // Twinkling alone reaches at most half of the sparkle colour; the full colour needs a wave
        // crest.
        const float mix = Clamp01(std::max(wave, twinkle / 2.f));
        engine::Color c = _trailColor + (_sparkleColor - _trailColor) * mix;
        c.a = Clamp01(fade * c.a * (0.55f * Clamp01(twinkle) + 0.7f));
        // Relies on both loops testing k against the pool size before each call.
        engine::Particle& p = _particles[static_cast<size_t>(k++)];
        p.position = q + Vector3(0.f, _heightLookup[index] + _groundOffset, 0.f);
        p.velocity = Vector3(0.f);
        p.startColor = c;
        p.startSize = _sizeLookup[index] * (0.85f + 0.4f * Clamp01(wave));
        p.remainingLifetime = p.startLifetime = 1000.f;
    };

    // 4. The first segment, counted back from its end so the pattern stays put as the player walks.
    float walked = 0.f;
    {
        const Vector3 a = _pathCorners[0], b = _pathCorners[1];
        const float L = glm::distance(a, b);
        if (L > 0.45f) {
            // Leaves the stretch of 0.45 next to the player empty.
            const float m = L - 0.45f;
            const int n = static_cast<int>(std::floor(m / s));
            for (int j = 1; j <= n && k < MAX_PARTICLE_POOL; ++j) {
                // r is measured from the far corner, so a growing f moves particles away from the
                // player. With length 3, spacing 0.5 and f 0.2, j runs from 1 to 5, r from 0.3 to
                // 2.3 and d from 2.7 down to 0.7.
                const float r = s * static_cast<float>(j) - f;
                if (!(r > 0.05f && r <= m)) continue;
                const float d = L - r;
                // Skips rather than stops, because d shrinks as j grows and later particles may be
                // within range.
                if (d > _maxTrailDistance) continue;
                const Vector3 at = b + (a - b) * (r / L);
                write(a, b, at, d, ((j ^ 93) % LOOKUP_SIZE + LOOKUP_SIZE) % LOOKUP_SIZE);
            }
            walked = L;
        }
    }
    // 5. Further segments, counted from their start.
    for (size_t e = 1;
         _pathCorners.size() > 2 && e + 1 < _pathCorners.size() && k < MAX_PARTICLE_POOL && walked < _maxTrailDistance;
         ++e) {
        const Vector3 a = _pathCorners[e], b = _pathCorners[e + 1];
        const float u = glm::distance(a, b);
        // Skips near-duplicate corners, which also keeps the division by u below from meeting
        // zero.
        if (u < 0.05f) continue;
        // Gives each segment its own order of lookup entries, so the pattern does not repeat at
        // every corner. The product is unsigned because it may wrap; as a signed number it can
        // turn out negative, for example with e + 1 = 30.
        const int32_t salt = static_cast<int32_t>(static_cast<uint32_t>(e + 1) * 73856093u);
        const int steps = static_cast<int>(std::floor(u / s));
        for (int j = 0; j <= steps && k < MAX_PARTICLE_POOL; ++j) {
            const float r = f + s * static_cast<float>(j);
            // The flow offset can push the last particle past the corner: with u 1, spacing 0.5
            // and f 0.2, j = 2 gives 1.2 and is left out.
            if (r > u) continue;
            const float d = walked + r;
            // Distance only grows along this loop, so nothing after this one can be in range.
            if (d > _maxTrailDistance) break;
            // The remainder of a negative number is negative in C++; adding LOOKUP_SIZE and taking
            // it again gives a valid index.
            write(a, b, a + (b - a) * (r / u), d, ((j ^ salt) % LOOKUP_SIZE + LOOKUP_SIZE) % LOOKUP_SIZE);
        }
        walked += u;
    }
    // 10.
    ps->SetParticles(_particles.data(), k);
    _debugStatus = fmt::format("✨ Yol Aktif ({}) | Görünür: {} | Mesafe: {:.1f}m",
                               _enableForwardMovement ? "İleri Akış" : "Dünyaya Çakılı Sabit (World-Anchored)", k,
                               std::min(_maxTrailDistance, _totalPathLength));
    return k;
}

// Runs the checks in order of need: without a player there is no ground position, and without a
// target no distance or path. Once a player is known, each early exit clears the trail, since the
// particles would otherwise stay where they were last written.
void QuestPathTrailEffect::LateUpdate() {
    // Back at the world's origin, unscaled; left untouched when it already is, as a moved transform
    // makes the physics look over its copies again.
    engine::Transform& t = transform();
    const Vector3 origin(0.f), unit(1.f);
    const engine::Quaternion identity = engine::Quat::identity;
    const bool placed = !t.parent() && SameBits(t.localPosition(), origin) && SameBits(t.localRotation(), identity) &&
                        SameBits(t.localScale(), unit);
    if (!placed) {
        t.SetPositionAndRotation(origin, identity);
        t.SetLocalScale(unit);
    }
    // Searched again on each frame until a player is found, also after the earlier one has been
    // destroyed.
    if (!_playerTransform && !ResolvePlayer()) {
        _debugStatus = "❌ Oyuncu (Player) bulunamadı!";
        return;
    }
    const Vector3 g = PlayerGroundPosition();
    if (InDisabledArea(g)) {
        _debugStatus = "⏸️ Portal Keeper Odasında / Endless Zindanda deaktif";
        ClearTrail();
        return;
    }
    // Resolved anew each frame, so a moving target or a change of quest is followed at once.
    _hasValidTarget = ResolveTarget();
    if (!_hasValidTarget) {
        _debugStatus = "⏸️ Aktif görev hedefi yok";
        ClearTrail();
        return;
    }
    // Straight distance, not path length: close to the target the trail goes out even if the way
    // round is longer.
    if (const float d = glm::distance(g, _currentTargetPos); d <= kReachedDistance) {
        _debugStatus = fmt::format("🎯 Hedefe ulaşıldı (Mesafe: {:.1f}m)", d);
        ClearTrail();
        return;
    }
    BuildPath(g);
    // Must follow BuildPath, whose corners and total length it reads.
    PlaceParticles(engine::Time::deltaTime);
}
