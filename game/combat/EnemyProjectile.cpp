/*
 * Flies a projectile in a straight line until it touches something that counts or its time runs
 * out, then turns it into an explosion and hands the object back to the pool. Both Initialize
 * overloads fill in the values and end in Launch, which restores the object, aims once and starts
 * the timeout. OnTriggerEnter and Timeout both lead to Explode, and isExploded makes that happen
 * once per flight. ShrinkAndReturn then ends the flight, leaving scale and components changed
 * until the next Launch.
 */
#include "game/combat/EnemyProjectile.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/combat/BlackHoleEffect.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/CurrentEnemyHealth.h"
#include "game/combat/EnemySkillController.h"
#include "game/combat/HasarVer.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/VFXPool.h"
#include "game/world/Yoldas.h"

using engine::Vector3;
using SkillType = EnemySkillData::SkillType;

ENGINE_REGISTER(EnemyProjectile) { t.Field("lifeTime", &EnemyProjectile::lifeTime); }

namespace {
constexpr float kShrinkSeconds = 1.f;

bool Under(engine::Object& o, engine::Object* ancestor) {
    return ancestor && (o.transform().IsChildOf(&ancestor->transform()));
}
}  // namespace

// Zero counts as a real custom value: a customDamage of 0 deals nothing, while -1 takes the
// definition's damage. Without data the speed is 20, there is no explosion and the slow multiplier
// is 1. A life of 0 or less becomes 5 seconds.
void EnemyProjectile::Initialize(const EnemySkillDataPtr& data, engine::Object* o, engine::Object* t, float life,
                                 float customDamage, float customSlowDuration, float customSlowMultiplier) {
    skillData = data;
    speed = data ? data->projectileSpeed : 20.f;
    explosionPrefab = data ? data->explosionPrefab : engine::Template{};
    damage = customDamage >= 0.f ? customDamage : (data ? data->damage : 0.f);
    slowDuration = customSlowDuration >= 0.f ? customSlowDuration : (data ? data->slowDuration : 0.f);
    slowMultiplier = customSlowMultiplier >= 0.f ? customSlowMultiplier : (data ? data->slowMultiplier : 1.f);
    owner = o;
    target = t;
    lifeTime = life > 0.f ? life : 5.f;
    Launch();
}

void EnemyProjectile::Initialize(float s, float d, engine::Object* o, engine::Object* t, float life,
                                 const engine::Template& explosion) {
    // A reused instance may still hold a skill from its last flight; without this it would slow,
    // burn or open a black hole.
    skillData.reset();
    speed = s;
    damage = d;
    owner = o;
    target = t;
    lifeTime = life > 0.f ? life : 5.f;
    explosionPrefab = explosion;
    Launch();
}

void EnemyProjectile::Launch() {
    // The first launch records the scale. Later ones put it back, because ShrinkAndReturn leaves
    // the object at scale zero.
    if (!hasInitialScale) {
        initialScale = transform().localScale();
        hasInitialScale = true;
    } else {
        transform().SetLocalScale(initialScale);
    }
    direction = transform().forward();
    if (engine::Object* t = target.Get()) {
        // The target is aimed at once, so it can move out of the way. If it is missing or
        // practically at the launch point, the object's own forward direction is kept, since a
        // zero vector cannot be normalized.
        Vector3 to = EnemySkillController::AimPoint(*t) - transform().position();
        if (engine::Vec3::SqrMagnitude(to) > 1e-10f) {
            direction = engine::Vec3::Normalized(to);
            transform().SetRotation(engine::Quat::LookRotation(direction, engine::Vec3::up));
        }
    }
    isExploded = false;
    // Undoes what Explode switched off. The trail is cleared so it does not stretch from the
    // previous flight's end to the new start.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(true);
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(true);
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play(false);
    for (engine::TrailRenderer* tr : GetComponentsInChildren<engine::TrailRenderer>(true)) tr->Clear();
    // A timeout left from an earlier launch would explode this flight too soon.
    StopCoroutine(timeout_);
    timeout_ = StartCoroutine(Timeout(lifeTime));
}

engine::Routine EnemyProjectile::Timeout(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // Cleared before Explode, which stops timeout_ and would otherwise stop the very coroutine it
    // is running in.
    timeout_.Reset();
    Explode(transform().position());
}

void EnemyProjectile::Update() {
    if (isExploded) return;
    transform().SetPosition(transform().position() + direction * speed * engine::Time::deltaTime);
}

void EnemyProjectile::OnDisable() {
    // Neither a pending timeout nor a running shrink may carry over into a later use of the
    // object.
    StopCoroutine(timeout_);
    StopAllCoroutines();
}

bool EnemyProjectile::IsBlackHole() const { return skillData && skillData->skillType == SkillType::BlackHole; }

void EnemyProjectile::OnTriggerEnter(engine::Collider& other) {
    if (isExploded) return;
    engine::Object& o = *other.gameObject();
    // The shooter, anything with enemy health and other projectiles are passed through: the flight
    // simply goes on.
    if (Under(o, owner.Get())) return;
    if (o.GetComponentInParent<CurrentEnemyHealth>(true) || o.GetComponentInParent<HasarVer>(true) ||
        o.GetComponentInParent<EnemyProjectile>(true))
        return;
    OyuncuUI* player = o.GetComponentInParent<OyuncuUI>(true);
    Yoldas* companion = o.GetComponentInParent<Yoldas>(true);
    bool taggedPlayer = o.CompareTag("Player");
    // Trigger volumes do not stop the projectile unless they belong to the player or a companion;
    // solid colliders do.
    if (other.isTrigger && !taggedPlayer && !player && !companion) return;
    if (o.CompareTag("YardimciCollider")) return;

    engine::Bounds b = other.bounds();
    // Centred on the struck collider but kept at flight height, so the explosion sits on the
    // victim's axis rather than at the edge of the collider.
    Vector3 struck(b.center.x, transform().position().y, b.center.z);
    if (taggedPlayer || player) {
        // A collider can carry the player's tag without OyuncuUI on it or its parents; the player
        // is then taken from GameManager.
        if (!player)
            if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu)
                player = hub->oyuncu->GetComponent<OyuncuUI>();
        if (player && !player->olduMu) {
            float dealt = EnemySkillController::HitPlayerWithSkill(*player, damage);
            // Slow, burn and hit reaction follow only a hit that cost health. The burn is given
            // the damage left after defence, not the projectile's raw damage.
            if (dealt > 0.f) {
                engine::Object& hero = *player->gameObject();
                if (auto* actions = hero.GetComponent<OyuncuMekanikleriUI>()) actions->hitAnimasyonuOynuyorMu = true;
                OyuncuHareket* movement = hero.GetComponent<OyuncuHareket>();
                Vector3 above = hero.transform().position() + Vector3(0.f, 2.5f, 0.f);
                if (skillData && skillData->skillType == SkillType::Slow) {
                    if (movement) movement->ApplySlow(slowMultiplier, slowDuration);
                    combat_hooks::ShowFloatingText(above, "SLOWED", engine::Color(0.f, 1.f, 1.f, 1.f), 1.f, 26, true,
                                                   0.f);
                } else if (skillData && skillData->skillType == SkillType::Damage) {
                    if (movement) movement->ApplyBurn(dealt, 2.f);
                    combat_hooks::ShowFloatingText(above, "BURNING", engine::Color(1.f, 0.4f, 0.1f, 1.f), 1.f, 26, true,
                                                   0.f);
                }
            }
        }
        // A dead player takes no damage but still stops the projectile.
        Explode(struck);
        return;
    }
    if (companion) {
        if (!companion->oldumu) {
            companion->yoldasCani -= damage;
            combat_hooks::ShowFloatingText(companion->transform().position() + Vector3(0.f, 2.f, 0.f),
                                           fmt::format("-{:.0f}", damage), engine::Color(1.f, 0.f, 0.f, 1.f), 1.2f, 36,
                                           true, 0.f);
        }
        Explode(struck);
        return;
    }
    Explode(transform().position());
}

void EnemyProjectile::Explode(const Vector3& at) {
    if (isExploded) return;
    // Set before anything else, so further contacts and Update do nothing while the object
    // shrinks.
    isExploded = true;
    StopCoroutine(timeout_);
    Vector3 position = at;
    engine::Object* hero = nullptr;
    if (GameManager* hub = GameManager::Instance.Get()) hero = hub->oyuncu.Get();
    // A black hole opens at the player's height, however high the projectile was.
    if (IsBlackHole() && hero) position.y = hero->transform().position().y;

    VFXPool* pool = VFXPool::Instance();
    engine::Object* effect =
        explosionPrefab.valid()
            ? pool->Spawn(explosionPrefab, position, engine::Quaternion(1, 0, 0, 0), IsBlackHole() ? 0.f : -1.f)
            : nullptr;
    // The pull runs on an object of its own, since the projectile goes back to the pool after
    // about a second. The effect is passed along with it, and is null when there is no explosion
    // prefab.
    if (IsBlackHole()) {
        engine::Object* logic = engine::Object::Create("BlackHoleLogic");
        logic->transform().SetPosition(position);
        logic->AddComponent<BlackHoleEffect>()->Initialize(
            damage, skillData->blackHoleDuration, skillData->blackHolePullForce, skillData->blackHoleRadius, effect);
    }

    // Colliders and solid renderers go at once, while particles already emitted and the trail stay
    // visible and fade out by themselves.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true))
        if (!dynamic_cast<engine::ParticleSystemRenderer*>(r) && !dynamic_cast<engine::TrailRenderer*>(r))
            r->SetEnabled(false);
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true))
        ps->Stop(false, engine::ParticleSystemStopBehavior::StopEmitting);
    if (gameObject()->activeInHierarchy()) StartCoroutine(ShrinkAndReturn());
}

engine::Routine EnemyProjectile::ShrinkAndReturn() {
    Vector3 from = transform().localScale();
    float elapsed = 0.f;
    while (elapsed < kShrinkSeconds) {
        float t = elapsed / kShrinkSeconds;
        // Smoothstep from full size to nothing, slow at both ends: a quarter of the way through
        // the scale is about 0.84 of the start, halfway it is 0.5.
        transform().SetLocalScale(from * (1.f - (3.f * t * t - 2.f * t * t * t)));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
    // The loop ends on elapsed time, so its last step can leave a small remainder; this sets
    // exactly zero.
    transform().SetLocalScale(Vector3(0.f));
    VFXPool::Instance()->ReturnToPool(gameObject());
}
