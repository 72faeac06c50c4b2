/*
 * Drives a spell missile from the moment it is switched on until its blast has faded. Switching on
 * resets the flight state and sends it along the transform's forward; an aim given afterwards
 * replaces that course. The look-ahead cast, the trigger and collision callbacks, the lifetime and
 * outside calls all end in the same explosion routine, guarded by a flag that the next switch-on
 * clears. Effect pools and receiver lookups are shared and outlive a single missile, so they hold
 * references that may have gone empty.
 */
#include "game/spells/MysticProjectileScript.h"

#include <array>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/spells/SkillHasarVer.h"

using engine::Quaternion;
using engine::Vector3;
using MP = MysticProjectileScript;

ENGINE_REGISTER(MysticProjectileScript) {
    t.Field("impactParticle", &MP::impactParticle)
        .Field("muzzleParticle", &MP::muzzleParticle)
        .Field("projectileParticle", &MP::projectileParticle)
        .Field("colliderRadius", &MP::colliderRadius)
        .Field("collideOffset", &MP::collideOffset)
        .Field("projectileSpeed", &MP::projectileSpeed)
        .Field("maxLifetime", &MP::maxLifetime)
        .Field("hitLayerMask", &MP::hitLayerMask)
        .Field("aoeRadius", &MP::aoeRadius);
}

namespace {
const Quaternion kIdentity(1.f, 0.f, 0.f, 0.f);

// Shared by every missile.
struct Shared {
    // Keyed by template id, so an instance of one template is not handed out for another.
    std::unordered_map<int, std::vector<engine::Ref<engine::Object>>> effectPools;
    std::array<engine::Collider*, 64> overlapColliderBuffer{};
    std::unordered_map<uint64_t, engine::Ref<SkillHasarVer>> enemyDamageCache;  // by collider object
    std::unordered_map<uint64_t, bool> cachedNone;                              // objects known to carry no receiver
    std::unordered_set<uint64_t> damagedEnemiesThisBlast;
};
// Built at the first call and kept until the program ends, so entries can outlive the scene their
// objects came from. The pools and the receiver cache therefore hold references that can be
// checked, not plain pointers.
Shared& S() {
    static Shared s = [] {
        Shared x;
        x.enemyDamageCache.reserve(256);
        return x;
    }();
    return s;
}

// Packs the handle index into the upper 32 bits and the generation into the lower ones, so an
// object that takes over an index with a new generation gets another key. Index 3 with generation
// 2 gives 0x0000000300000002.
uint64_t KeyOf(const engine::Live* o) {
    return (static_cast<uint64_t>(o->handleIndex()) << 32) | o->handleGeneration();
}

// The delayed call holds a reference because the object may be destroyed with its scene before the
// time is up; then nothing happens.
void SwitchOffLater(engine::Object* o, float seconds) {
    engine::Ref<engine::Object> ref(o);
    engine::Tweens::DelayedCall(seconds, [ref] {
        if (engine::Object* x = ref.Get(); x && x->activeSelf()) x->SetActive(false);
    });
}

void ReplayParticles(engine::Object& o) {
    for (engine::ParticleSystem* ps : o.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // Clearing first removes particles left from the last use, so the replay starts empty.
        ps->Clear(false);
        ps->Play(false);
    }
}
}  // namespace

// An inactive instance counts as free, so switching an effect off is all it takes to return it.
// The list grows when no live instance is free. An invalid template or a failed instantiation
// gives null, which callers must test.
engine::Object* MP::GetFromEffectPool(const engine::Template& effect, const Vector3& position,
                                      const Quaternion& rotation) {
    if (!effect.valid()) return nullptr;
    auto& pool = S().effectPools[effect.id()];
    // Instances destroyed with their scene stay in the list and are passed over.
    for (auto& ref : pool)
        if (engine::Object* o = ref.Get(); o && !o->activeSelf()) {
            // Placed before it is switched on, so that code run on enabling already sees the new
            // position.
            o->transform().SetPositionAndRotation(position, rotation);
            o->SetActive(true);
            return o;
        }
    engine::Object* made = engine::Instantiate(effect, position, rotation);
    if (made) pool.emplace_back(made);
    return made;
}

void MP::Awake() {
    _rb = GetComponent<engine::Rigidbody>();
    _myTransform = &transform();
    _sphereCollider = GetComponent<engine::SphereCollider>();
    // Gathered before the projectile body is created below, so colliders the body brings along are
    // not in this list.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) _cachedColliders.emplace_back(c);
    if (projectileParticle.valid())
        if (engine::Object* body = engine::Instantiate(projectileParticle, _myTransform)) {
            body->transform().SetLocalPosition(Vector3(0.f));
            _projectileParticleInstance = body;
        }
}

void MP::SetCollidersEnabled(bool on) {
    for (auto& c : _cachedColliders)
        if (engine::Collider* x = c.Get()) x->SetEnabled(on);
}

// Runs for each flight of a reused missile and puts back what the last explosion changed: the
// flag, the colliders, the velocity and the visible body. It relies on the references that Awake
// filled.
void MP::OnEnable() {
    // Drops a switch-off still waiting from the last explosion, which would otherwise make a
    // missile reused within 1.5 s vanish in flight.
    StopAllCoroutines();
    _destroyed = false;
    _destroyTimer = 0.f;
    SetCollidersEnabled(true);
    if (engine::Rigidbody* rb = _rb.Get()) {
        rb->isKinematic = false;
        rb->velocity = _myTransform->forward() * projectileSpeed;
    }
    if (engine::Object* body = _projectileParticleInstance.Get()) {
        body->SetActive(true);
        ReplayParticles(*body);
    }
    if (engine::Object* muzzle = GetFromEffectPool(muzzleParticle, _myTransform->position(), _myTransform->rotation()))
        SwitchOffLater(muzzle, 1.5f);
}

// The direction may have any length: at speed 25, (0, 0, 4) becomes (0, 0, 1) and a velocity of
// (0, 0, 25). One no longer than 1e-5 keeps the rotation and zeroes the velocity.
void MP::SetDirection(const Vector3& direction) {
    const float len = engine::Vec3::Magnitude(direction);
    const Vector3 d = len > 1e-5f ? direction / len : Vector3(0.f);
    if (engine::Vec3::SqrMagnitude(d) > 0.f) _myTransform->SetRotation(engine::Quat::LookRotation(d, engine::Vec3::up));
    if (engine::Rigidbody* rb = _rb.Get()) {
        rb->isKinematic = false;
        rb->velocity = d * projectileSpeed;
    }
}

// ---- tests of what a contact is ----

SkillHasarVer* MP::ReceiverOf(engine::Collider* collider, bool searchRootChildren) {
    engine::Object* o = collider->gameObject();
    // The key is the collider's own object, so several colliders of one enemy fill several entries
    // with the same receiver. Misses are remembered too, which spares walls and ground a hierarchy
    // search at each contact.
    const uint64_t key = KeyOf(o);
    Shared& s = S();
    if (auto it = s.enemyDamageCache.find(key); it != s.enemyDamageCache.end()) return it->second.Get();
    if (s.cachedNone.contains(key)) return nullptr;
    SkillHasarVer* receiver = o->GetComponentInParent<SkillHasarVer>(true);
    // The wide search covers the whole tree under the root, for a receiver that sits beside the
    // collider's branch and not above it.
    if (!receiver && searchRootChildren)
        receiver = o->transform().root()->gameObject()->GetComponentInChildren<SkillHasarVer>(true);
    if (receiver)
        s.enemyDamageCache.emplace(key, engine::Ref<SkillHasarVer>(receiver));
    else
        s.cachedNone.emplace(key, true);
    return receiver;
}

// The layer and tag tests come first because they are cheap; the receiver lookup decides only when
// they fail.
bool MP::IsEnemy(engine::Collider* collider) {
    if (!collider) return false;
    engine::Object* o = collider->gameObject();
    if (o->layer == 14 || o->layer == 15) return true;
    if (collider->CompareTag("Dusman") || o->transform().root()->gameObject()->CompareTag("Dusman")) return true;
    return ReceiverOf(collider, true) != nullptr;
}

// Shared by the look-ahead and both contact callbacks. Parts of the missile's own hierarchy are
// recognised by their common root. The enemy test stands last because only triggers need it: a
// solid collider that gets this far stops the missile, enemy or not.
bool MP::ShouldIgnore(engine::Collider* collider) {
    if (!collider || collider->CompareTag("Ice_Arrow")) return true;
    engine::Transform* root = collider->transform().root();
    if (root == _myTransform->root()) return true;
    if (root->gameObject()->CompareTag("Player") || collider->CompareTag("Player") ||
        collider->CompareTag("OyuncuKilici") || collider->gameObject()->name == "KilicCollideri")
        return true;
    const int layer = collider->gameObject()->layer;
    if (layer == 2 || layer == 20 || layer == 30) return true;
    return collider->isTrigger && !IsEnemy(collider);
}

// ---- flight ----

void MP::FixedUpdate() {
    if (_destroyed) return;
    const float step = engine::Time::fixedDeltaTime;
    const engine::SphereCollider* sphere = _sphereCollider.Get();
    const float radius = sphere ? sphere->radius : colliderRadius;
    engine::Rigidbody* rb = _rb.Get();
    Vector3 v = rb ? rb->velocity : _myTransform->forward() * projectileSpeed;
    // A body at rest, for instance after a zero aim, is sent off again along the missile's
    // forward.
    if (engine::Vec3::SqrMagnitude(v) < 1e-10f && projectileSpeed > 0.f) {
        v = _myTransform->forward() * projectileSpeed;
        if (rb) rb->velocity = v;
    }
    // The cast covers the way of one step: 25 units a second with a step of 0.02 s gives 0.5
    // units.
    float distance = engine::Vec3::Magnitude(v) * step;
    if (rb && rb->useGravity) {
        // Gravity goes only into this local estimate of the path; the body's own velocity is not
        // written here.
        v += engine::Physics::gravity * step;
        distance = engine::Vec3::Magnitude(v) * step;
    }
    const float speed = engine::Vec3::Magnitude(v);
    const Vector3 dir = speed > 1e-5f ? v / speed : Vector3(0.f);
    engine::RaycastHit hit;
    if (engine::Physics::SphereCast(_myTransform->position(), radius, dir, hit, distance, hitLayerMask,
                                    engine::QueryTriggerInteraction::Collide)) {
        if (ShouldIgnore(hit.collider)) return;
        _myTransform->SetPosition(hit.point + hit.normal * collideOffset);
        ExplodeMissile(_myTransform->position(), engine::Quat::FromToRotation(engine::Vec3::up, hit.normal));
        return;
    }
    _destroyTimer += step;
    if (_destroyTimer >= maxLifetime) {
        ExplodeMissile(_myTransform->position(), kIdentity);
        return;
    }
    if (rb && engine::Vec3::SqrMagnitude(rb->velocity) > 0.f) {
        const Quaternion look = engine::Quat::LookRotation(engine::Vec3::Normalized(rb->velocity), engine::Vec3::up);
        const float angle = engine::Vec3::Angle(_myTransform->forward(), rb->velocity);
        // The blend grows with the angle between facing and flight, so a large deviation is
        // corrected faster, and the cap at 1 prevents overshooting.
        _myTransform->SetRotation(engine::Quat::Slerp(_myTransform->rotation(), look, std::min(1.f, angle * step)));
    }
}

void MP::OnTriggerEnter(engine::Collider& other) {
    if (_destroyed || ShouldIgnore(&other)) return;
    const Vector3 me = _myTransform->position();
    const Vector3 point = other.ClosestPoint(me);
    // The normal points from the nearest surface point back to the missile. If the two coincide
    // there is no such direction, and the missile's backward direction serves.
    Vector3 normal = me - point;
    normal = engine::Vec3::SqrMagnitude(normal) > 0.f ? engine::Vec3::Normalized(normal) : -_myTransform->forward();
    ExplodeMissile(point, engine::Quat::FromToRotation(engine::Vec3::up, normal));
}

void MP::OnCollisionEnter(const engine::Collision& collision) {
    if (_destroyed || ShouldIgnore(collision.collider)) return;
    const bool contact = collision.collider != nullptr;
    const Vector3 point = contact ? collision.point : _myTransform->position();
    const Vector3 normal = contact ? collision.normal : -_myTransform->forward();
    ExplodeMissile(point, engine::Quat::FromToRotation(engine::Vec3::up, normal));
}

void MP::Explode(const Vector3& impactPosition) { ExplodeMissile(impactPosition, kIdentity); }

void MP::ExplodeMissile(const Vector3& position, const Quaternion& rotation) {
    if (_destroyed) return;
    // Off before anything else, so that these colliders stay out of the area query that follows.
    SetCollidersEnabled(false);
    if (engine::Object* impact = GetFromEffectPool(impactParticle, position, rotation)) SwitchOffLater(impact, 4.f);
    AreaImpact(position);
    _destroyed = true;
    if (engine::Rigidbody* rb = _rb.Get()) rb->velocity = Vector3(0.f);
    if (engine::Object* body = _projectileParticleInstance.Get()) body->SetActive(false);
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Stop(false);
    engine::Ref<engine::Object> self(gameObject());
    // The 1.5 s leave the stopped particles time to fade. The reference is a parameter and not a
    // capture because a coroutine copies its parameters into its frame, while captures would die
    // with this temporary lambda.
    StartCoroutine([](engine::Ref<engine::Object> me) -> engine::Routine {
        co_await engine::WaitForSeconds(1.5f);
        if (engine::Object* o = me.Get()) o->SetActive(false);
    }(self));
}

void MP::AreaImpact(const Vector3& center) {
    if (aoeRadius <= 0.f) return;
    Shared& s = S();
    s.damagedEnemiesThisBlast.clear();
    // Colliders beyond the buffer are not seen.
    const int n = engine::Physics::OverlapSphereNonAlloc(center, aoeRadius, s.overlapColliderBuffer, hitLayerMask,
                                                         engine::QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = s.overlapColliderBuffer[static_cast<size_t>(i)];
        if (!c || c->CompareTag("Player") || c->CompareTag("Ice_Arrow")) continue;
        const bool tagged = c->CompareTag("Dusman") || c->transform().root()->gameObject()->CompareTag("Dusman");
        // Only a collider tagged as an enemy, by itself or through its root, asks for the wide
        // search through the root's children.
        SkillHasarVer* receiver = ReceiverOf(c, tagged);
        // The set holds receivers, not colliders: an enemy found through three colliders is hit at
        // the first, and the other two inserts fail.
        if (!receiver || !s.damagedEnemiesThisBlast.insert(KeyOf(receiver)).second) continue;
        receiver->ApplyIceArrowImpact();
    }
}
