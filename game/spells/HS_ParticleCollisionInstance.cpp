/*
 * Answers particle collisions with impact effects from a pool and, if asked, area damage. While
 * enabled it listens to its particle system; each collision event first deals damage at the hit
 * point, then takes one instance per effect template, places and turns it, and sets a delayed call
 * to switch it off. Being inactive is what marks an instance as free, so that call also returns it
 * to the pool. effectPools runs parallel to EffectsOnCollision, one pool per template index.
 */
#include "game/spells/HS_ParticleCollisionInstance.h"

#include "engine/content/Register.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/spells/SkillHasarVer.h"

using engine::Quaternion;
using engine::Vector3;
using PC = HS_ParticleCollisionInstance;

ENGINE_REGISTER(HS_ParticleCollisionInstance) {
    t.Field("EffectsOnCollision", &PC::EffectsOnCollision)
        .Field("DestroyTimeDelay", &PC::DestroyTimeDelay)
        .Field("UseWorldSpacePosition", &PC::UseWorldSpacePosition)
        .Field("Offset", &PC::Offset)
        .Field("rotationOffset", &PC::rotationOffset)
        .Field("useOnlyRotationOffset", &PC::useOnlyRotationOffset)
        .Field("UseFirePointRotation", &PC::UseFirePointRotation)
        .Field("alignToSurfaceNormal", &PC::alignToSurfaceNormal)
        .Field("DestoyMainEffect", &PC::DestoyMainEffect)
        .Field("PrewarmCount", &PC::PrewarmCount)
        .Field("applyMeteorDamageToEnemies", &PC::applyMeteorDamageToEnemies)
        .Field("aoeDamageRadius", &PC::aoeDamageRadius)
        .Field("aoeLayerMask", &PC::aoeLayerMask);
}

// Returns an Instance without an object when creation fails, which callers must check. The
// particle systems are collected once here, so reuse needs no new search.
PC::Instance PC::Make(size_t i, const Vector3& position) {
    Instance made;
    engine::Transform* parent = UseWorldSpacePosition ? nullptr : &transform();
    engine::Object* o = engine::Instantiate(EffectsOnCollision[i], position, Quaternion(1.f, 0.f, 0.f, 0.f), parent);
    if (!o) return made;
    made.object = o;
    for (engine::ParticleSystem* ps : o->GetComponentsInChildren<engine::ParticleSystem>(true))
        made.particles.emplace_back(ps);
    return made;
}

void PC::Start() {
    part = GetComponent<engine::ParticleSystem>();
    // Templates that are not valid keep an empty pool, so index i means the same in both lists.
    effectPools.assign(EffectsOnCollision.size(), {});
    for (size_t i = 0; i < EffectsOnCollision.size(); ++i) {
        if (!EffectsOnCollision[i].valid()) continue;
        // The clamp matters because a negative count cast to size_t would ask for an enormous
        // reserve.
        effectPools[i].reserve(static_cast<size_t>(std::max(0, PrewarmCount)));
        for (int k = 0; k < PrewarmCount; ++k) {
            Instance inst = Make(i, transform().position());
            // Switched off so that Take sees it as free.
            if (engine::Object* o = inst.object.Get()) o->SetActive(false);
            if (inst.object) effectPools[i].push_back(std::move(inst));
        }
    }
}

engine::Object* PC::Take(size_t i, const Vector3& position) {
    // OnEnable subscribes before Start has built the pools, so a collision may arrive while they
    // are still missing.
    if (i >= effectPools.size()) effectPools.resize(EffectsOnCollision.size());
    Instance* chosen = nullptr;
    // Takes the first living instance that is switched off; entries whose object has been
    // destroyed are passed over.
    for (Instance& inst : effectPools[i])
        if (engine::Object* o = inst.object.Get(); o && !o->activeSelf()) {
            chosen = &inst;
            break;
        }
    // With each instance busy the pool grows by one, so PrewarmCount is a starting size and not a
    // limit.
    if (!chosen) {
        Instance made = Make(i, position);
        if (!made.object) return nullptr;
        effectPools[i].push_back(std::move(made));
        // Fetched after the push, since growing the vector may move its elements and leave earlier
        // pointers dangling.
        chosen = &effectPools[i].back();
    }
    engine::Object* o = chosen->object.Get();
    o->transform().SetPosition(position);
    o->SetActive(true);
    // A reused instance may still hold particles from its last run, so each system is emptied and
    // restarted. The list already includes the children, hence false.
    for (auto& ref : chosen->particles)
        if (engine::ParticleSystem* ps = ref.Get()) {
            ps->Clear(false);
            ps->Play(false);
        }
    return o;
}

void PC::OnParticleCollision(engine::Object& other) {
    engine::ParticleSystem* ps = part.Get();
    // This return also skips the damage, so AreaDamage needs at least one entry in
    // EffectsOnCollision.
    if (!ps || EffectsOnCollision.empty()) return;
    ps->GetCollisionEvents(other, collisionEvents);
    for (const engine::ParticleCollisionEvent& e : collisionEvents) {
        AreaDamage(e.intersection);
        // Moves the effect off the surface: an Offset of 0.1 on flat ground at y = 2 gives 2.1.
        const Vector3 at = e.intersection + e.normal * Offset;
        for (size_t i = 0; i < EffectsOnCollision.size(); ++i) {
            if (!EffectsOnCollision[i].valid()) continue;
            engine::Object* fx = Take(i, at);
            if (!fx) continue;
            if (!UseWorldSpacePosition && fx->transform().parent() != &transform())
                fx->transform().SetParent(&transform(), true);
            const Quaternion offset = engine::Quat::Euler(rotationOffset);
            // The first matching mode wins: surface alignment, facing this object, the bare
            // offset, then facing along the normal with the offset on top. A zero rotationOffset
            // falls through to the last even with useOnlyRotationOffset set.
            if (alignToSurfaceNormal)
                fx->transform().SetRotation(engine::Quat::FromToRotation(engine::Vec3::up, e.normal) * offset);
            else if (UseFirePointRotation)
                fx->transform().LookAt(transform().position());
            else if (engine::Vec3::SqrMagnitude(rotationOffset) > 0.f && useOnlyRotationOffset)
                fx->transform().SetRotation(offset);
            else {
                fx->transform().LookAt(e.intersection + e.normal);
                fx->transform().SetRotation(fx->transform().rotation() * offset);
            }
            // Held as a Ref because the effect may be destroyed before the delay runs out.
            engine::Ref<engine::Object> ref(fx);
            engine::Tweens::DelayedCall(DestroyTimeDelay, [ref] {
                if (engine::Object* o = ref.Get(); o && o->activeSelf()) o->SetActive(false);
            });
        }
    }
    // The extra half second lets the effects be switched off first: a delay of 5 s destroys this
    // object at 5.5 s. Effects parented to it would otherwise go early.
    if (DestoyMainEffect) engine::Destroy(gameObject(), DestroyTimeDelay + 0.5f);
}

void PC::AreaDamage(const Vector3& point) {
    if (!applyMeteorDamageToEnemies || aoeDamageRadius <= 0.f) return;
    // Cleared for each point, so one enemy can be hit again by another collision event but not
    // twice by the same one.
    damagedEnemiesThisBlast.clear();
    const int n = engine::Physics::OverlapSphereNonAlloc(point, aoeDamageRadius, overlapColliderBuffer, aoeLayerMask,
                                                         engine::QueryTriggerInteraction::Collide);
    for (int k = 0; k < n; ++k) {
        engine::Collider* c = overlapColliderBuffer[static_cast<size_t>(k)];
        if (!c) continue;
        engine::Object* o = c->gameObject();
        const uint64_t key = engine::Ref<engine::Object>(o).Key();
        SkillHasarVer* receiver = nullptr;
        // The parent search runs once per collider object: a receiver found goes into
        // enemyDamageCache, a failed search into noReceiver. A cached receiver that has since been
        // destroyed comes back null and is skipped below.
        if (auto it = enemyDamageCache.find(key); it != enemyDamageCache.end()) {
            receiver = it->second.Get();
        } else if (!noReceiver.contains(key)) {
            receiver = o->GetComponentInParent<SkillHasarVer>(true);
            if (receiver)
                enemyDamageCache.emplace(key, engine::Ref<SkillHasarVer>(receiver));
            else
                noReceiver.insert(key);
        }
        // insert reports false for a receiver already in the set, so an enemy with three colliders
        // in range takes damage once.
        if (!receiver || !damagedEnemiesThisBlast.insert(engine::Ref<SkillHasarVer>(receiver).Key()).second) continue;
        receiver->ApplyMeteorDamage(point);
    }
}

void PC::OnEnable() {
    // Looked up here as well as in Start, because the first enable comes before Start and needs
    // the system to subscribe.
    if (!part) part = GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* ps = part.Get()) ps->onParticleCollision.Add(this, &PC::OnParticleCollision);
}

void PC::OnDisable() {
    if (engine::ParticleSystem* ps = part.Get()) ps->onParticleCollision.Remove(this);
    // World-space effects have no parent to switch off with, so the active ones are put away by
    // hand and become free again.
    for (auto& pool : effectPools)
        for (Instance& inst : pool)
            if (engine::Object* o = inst.object.Get(); o && o->activeSelf()) o->SetActive(false);
}
