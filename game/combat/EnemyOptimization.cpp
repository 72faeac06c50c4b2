/*
 * Switches an enemy's animation, navigation, behaviour and rendering off and on together, while
 * this component itself stays enabled. Awake collects the parts once, and Sleep and WakeUp set the
 * enabled state of those that still exist. OnEnable and OnDisable sign the enemy in and out with
 * EnemyOptimizationManager.
 */
#include "game/combat/EnemyOptimization.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/content/Register.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Renderer.h"
#include "game/combat/EnemyOptimizationManager.h"
#include "game/combat/EnemySkillController.h"
#include "game/combat/Saldir.h"
#include "game/combat/dolan.h"

ENGINE_REGISTER(EnemyOptimization) {}

void EnemyOptimization::Awake() {
    anim_ = GetComponent<engine::Animation>();
    animator_ = GetComponent<engine::Animator>();
    agent_ = GetComponent<engine::NavMeshAgent>();
    // Inactive children are included, so their renderers follow too. Renderers added after Awake
    // are not in the list.
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) renderers_.emplace_back(r);
    saldir_ = GetComponent<Saldir>();
    dolan_ = GetComponent<dolan>();
    skills_ = GetComponent<EnemySkillController>();
}

void EnemyOptimization::OnEnable() {
    if (EnemyOptimizationManager* m = EnemyOptimizationManager::Ensure()) m->RegisterEnemy(this);
}

void EnemyOptimization::OnDisable() {
    // Reads Instance instead of calling Ensure, so nothing happens here when there is no manager
    // left.
    if (EnemyOptimizationManager* m = EnemyOptimizationManager::Instance.Get()) m->UnregisterEnemy(this);
}

void EnemyOptimization::Sleep() {
    // Repeated calls end here, so the parts are switched only when the state really changes.
    if (isSleeping) return;
    isSleeping = true;
    if (engine::Animation* a = anim_.Get()) a->SetEnabled(false);
    if (engine::Animator* a = animator_.Get()) a->SetEnabled(false);
    // An agent that is not on the navigation mesh is left enabled.
    if (engine::NavMeshAgent* agent = agent_.Get(); agent && agent->isOnNavMesh()) agent->SetEnabled(false);
    if (Saldir* s = saldir_.Get()) s->SetEnabled(false);
    if (dolan* d = dolan_.Get()) d->SetEnabled(false);
    if (EnemySkillController* k = skills_.Get()) k->SetEnabled(false);
    for (auto& r : renderers_)
        if (engine::Renderer* x = r.Get()) x->SetEnabled(false);
}

void EnemyOptimization::WakeUp() {
    if (!isSleeping) return;
    isSleeping = false;
    if (engine::Animation* a = anim_.Get()) a->SetEnabled(true);
    if (engine::Animator* a = animator_.Get()) a->SetEnabled(true);
    // The agent comes back before Saldir and dolan, so it is already enabled when their
    // destination caches are reset.
    if (engine::NavMeshAgent* agent = agent_.Get()) agent->SetEnabled(true);
    if (Saldir* s = saldir_.Get()) {
        s->SetEnabled(true);
        s->ResetDestinationCache();
    }
    if (dolan* d = dolan_.Get()) {
        d->SetEnabled(true);
        d->ResetDestinationCache();
    }
    if (EnemySkillController* k = skills_.Get()) k->SetEnabled(true);
    for (auto& r : renderers_)
        if (engine::Renderer* x = r.Get()) x->SetEnabled(true);
}
