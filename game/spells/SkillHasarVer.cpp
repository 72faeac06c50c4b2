/*
 * Applies the player's spells to one enemy. Storm and meteor damage is polled in Update from live
 * flags and distances, while the fissure, the ice arrow and the phoenix arrive through trigger
 * contacts. Each kind of damage passes CanDamage first and ends in Hit, which scales the power and
 * lowers health. Apart from the meteor, a hit raises a flag that a coroutine lowers later to allow
 * the next one. The ice arrow also freezes the enemy under a fading shell, and the fissure throws
 * it upwards.
 */
#include "game/spells/SkillHasarVer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/Inventory/Inventory.h"
#include "game/combat/EnemySkillController.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Saldir.h"
#include "game/combat/dolan.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/spells/MysticProjectileScript.h"
#include "game/spells/SkillBuyuEfektiKontrol.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

using engine::Vector3;
using SH = SkillHasarVer;

ENGINE_REGISTER(SkillHasarVer) {
    t.Field("ozelSaldiri_2_1_HasarMenzili", &SH::ozelSaldiri_2_1_HasarMenzili)
        .Field("ozelSaldiri_2_2_HasarMenzili", &SH::ozelSaldiri_2_2_HasarMenzili)
        .Field("ozelSaldiri_5_HasarMenzili", &SH::ozelSaldiri_5_HasarMenzili)
        .Field("buzIcindeHapsolduMu", &SH::buzIcindeHapsolduMu)
        .Field("dinamikBuzMateryali", &SH::dinamikBuzMateryali);
}

namespace {
// Spell indexes of the book's tables.
enum : int { kThunderStorm = 1, kFireFissure = 2, kIceArrow = 3, kMeteor = 4, kFirePhoenix = 5 };

constexpr float kKnockUpRise = 0.4f, kKnockUpFall = 0.4f, kKnockUpHeight = 4.5f;
}  // namespace

// Falls back to the plain value while there is no game manager or no inventory. A base of 40 with
// a multiplier of 1.5 gives 60; without an inventory it stays 40.
float SH::GetScaledMagicDamage(float baseDamage) {
    GameManager* hub = GameManager::Instance.Get();
    Inventory* inventory = hub ? hub->inventory.Get() : nullptr;
    return inventory ? baseDamage * inventory->GetTotalAbilityDamageMultiplier() : baseDamage;
}

void SH::Awake() {
    hasarVer = GetComponent<HasarVer>();
    dusmanAnimation = GetComponent<engine::Animation>();
    if (!dusmanAnimation) dusmanAnimation = GetComponentInChildren<engine::Animation>(true);
    cachedNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    cachedSaldir = GetComponent<Saldir>();
    cachedDolan = GetComponent<dolan>();
    if (!dinamikBuzMateryali) dinamikBuzMateryali = engine::Material::Shared("IceMaterial");
    References();
}

// The player and the spell book come and go with scenes: looked up again while missing.
bool SH::References() {
    engine::Runtime& rt = engine::Runtime::Get();
    if (!Oyuncu) {
        Oyuncu = rt.FindWithTag("Player");
        if (engine::Object* p = Oyuncu.Get()) {
            skillBuyuEfektiKontrol = p->GetComponent<SkillBuyuEfektiKontrol>();
            oyuncuUI = p->GetComponent<OyuncuUI>();
            oyuncuMekanikleriUI = p->GetComponent<OyuncuMekanikleriUI>();
        }
    }
    if (!skillSecmeEkraniKontrol) {
        if (!SkillSecmeButonu) SkillSecmeButonu = rt.FindWithTag("SkillSecmeButonu");
        if (engine::Object* b = SkillSecmeButonu.Get())
            skillSecmeEkraniKontrol = b->GetComponent<SkillSecmeEkraniKontrol>();
        if (!skillSecmeEkraniKontrol) skillSecmeEkraniKontrol = SkillSecmeEkraniKontrol::Instance;
    }
    return Oyuncu && oyuncuUI;
}

// The gate before each hit: it refreshes the references, then wants a living player, a spell book
// and this enemy's health component. ApplyMeteorDamage relies on a true result to use the book
// without testing it again.
bool SH::CanDamage() {
    References();
    const OyuncuUI* stats = oyuncuUI.Get();
    return stats && !stats->olduMu && skillSecmeEkraniKontrol && hasarVer;
}

float SH::Power(int spellIndex) {
    SkillSecmeEkraniKontrol* book = skillSecmeEkraniKontrol.Get();
    return book ? book->Power(spellIndex) : 0.f;
}

// Expects the unscaled power, so callers must not apply the magic multiplier themselves. Health is
// not floored here: 10 left minus 25 leaves -15.
void SH::Hit(float power) {
    HasarVer* health = hasarVer.Get();
    if (!health) return;
    const float damage = GetScaledMagicDamage(power);
    health->Can -= damage;
    health->OlusturAlinanHasarText(damage, false);
    health->hitAnimasyonuOynasinMi = true;
}

// Takes a pointer to the flag, so one coroutine serves the second storm ring, the fissure, the ice
// arrow and the phoenix. The caller raises the flag; this only lowers it after the wait.
engine::Routine SH::Rearm(bool SH::*flag, float Zaman) {
    co_await engine::WaitForSeconds(Zaman);
    this->*flag = false;
}

// ---- every frame ----

void SH::HoldAgent(bool stop) {
    engine::NavMeshAgent* agent = cachedNavMeshAgent.Get();
    if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
    agent->isStopped = stop;
    if (stop) agent->SetVelocity(Vector3(0.f));
}

void SH::Update() {
    HasarVer* health = hasarVer.Get();
    References();
    // 1. Frozen hold.
    if (health && !health->olduMu && buzIcindeHapsolduMu) {
        // Repeated each frame so that a turn or a clip started elsewhere in the meantime does not
        // last. It comes before the player test below, so the ice holds even while no player is
        // found.
        HoldAgent(true);
        transform().SetRotation(frozenRotation);
        if (engine::Animation* clips = dusmanAnimation.Get()) clips->Stop();
    }
    const SkillBuyuEfektiKontrol* effects = skillBuyuEfektiKontrol.Get();
    engine::Object* player = Oyuncu.Get();
    if (!effects || !player) return;
    const Vector3 me = transform().position();
    const float toPlayer = engine::Vec3::Distance(me, player->transform().position());

    // 2. The storm's first ring: lands 0.3 s after the enemy is found in reach.
    if (effects->efektOzelSaldiri_2_1_OlustuMu && toPlayer < ozelSaldiri_2_1_HasarMenzili &&
        !ozelSaldiri_2_1_HasarAldiMi && !ozelSaldiri_2_1_RoutineCalisiyorMu)
        StartCoroutine(BekleVeHasarAlabilirYapOzelSaldiri_2_1(1.6f));

    // 3. The second ring, in the same frame.
    if (effects->efektOzelSaldiri_2_2_OlustuMu && toPlayer < ozelSaldiri_2_2_HasarMenzili &&
        !ozelSaldiri_2_2_HasarAldiMi && CanDamage()) {
        SkillSecmeEkraniKontrol* book = skillSecmeEkraniKontrol.Get();
        Hit(book ? book->ThunderStormPower2() : 0.f);
        // Limits the ring to one hit per 2 s although the test above runs each frame. The strike
        // below is shown only if the hit left some health.
        ozelSaldiri_2_2_HasarAldiMi = true;
        StartCoroutine(Rearm(&SH::ozelSaldiri_2_2_HasarAldiMi, 2.f));
        if (health && health->Can > 0.f)
            if (SkillBuyuEfektiKontrol* fx = skillBuyuEfektiKontrol.Get()) fx->PlayThunderstrikeOnTarget(&transform());
    }

    // 4. A meteor blast, every frame while its flag is up.
    if (const OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
        actions && actions->meteorPatladiMi &&
        engine::Vec3::Distance(me, actions->meteorPatlamaKonumu) < ozelSaldiri_5_HasarMenzili)
        ApplyMeteorDamage(actions->meteorPatlamaKonumu);
}

engine::Routine SH::BekleVeHasarAlabilirYapOzelSaldiri_2_1(float Zaman) {
    // Stays up through both waits, so Update cannot start a second copy: an enemy standing in the
    // ring is hit about every 1.9 s, 0.3 s of delay plus 1.6 s of rest. If CanDamage refuses, the
    // rest is still served before the next try.
    ozelSaldiri_2_1_RoutineCalisiyorMu = true;
    co_await engine::WaitForSeconds(0.3f);
    if (CanDamage()) {
        Hit(Power(kThunderStorm));
        ozelSaldiri_2_1_HasarAldiMi = true;
        if (SkillBuyuEfektiKontrol* fx = skillBuyuEfektiKontrol.Get(); fx && !(hasarVer && hasarVer->olduMu))
            fx->PlayThunderstrikeOnTarget(&transform());
    }
    co_await engine::WaitForSeconds(Zaman);
    ozelSaldiri_2_1_HasarAldiMi = false;
    ozelSaldiri_2_1_RoutineCalisiyorMu = false;
}

void SH::ApplyMeteorDamage(const Vector3&) {
    if (!CanDamage()) return;
    SkillSecmeEkraniKontrol* book = skillSecmeEkraniKontrol.Get();
    // No flag limits this, so the amount is taken once per frame of the blast: a power of 50 and a
    // factor of 0.2 give 10 a frame before magic scaling.
    Hit(Power(kMeteor) * book->meteorShowerHasarCarpani);
}

// ---- contacts ----

void SH::OnTriggerStay(engine::Collider& other) {
    // Contact is reported again for as long as it lasts; the flag in OzelSaldiri_3_HasarVer turns
    // that into one hit per 5 s. Spikes do nothing once the fissure's live flag is down.
    const SkillBuyuEfektiKontrol* effects = skillBuyuEfektiKontrol.Get();
    if (other.CompareTag("FireSpike") && effects && effects->efektOzelSaldiri_3_OlustuMu) OzelSaldiri_3_HasarVer();
}

void SH::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Ice_Arrow")) {
        ApplyIceArrowImpact();
        if (auto* missile = other.gameObject()->GetComponentInParent<MysticProjectileScript>(true))
            missile->Explode(other.transform().position());
    } else if (other.CompareTag("Fire_Phoenix")) {
        OzelSaldiri_6_HasarVer();
    }
}

void SH::OzelSaldiri_3_HasarVer() {
    if (ozelSaldiri_3_HasarAldiMi || !CanDamage()) return;
    Hit(Power(kFireFissure));
    ozelSaldiri_3_HasarAldiMi = true;
    StartCoroutine(Rearm(&SH::ozelSaldiri_3_HasarAldiMi, 5.f));
    StartCoroutine(FireFissureKnockUpRoutine());
}

void SH::OzelSaldiri_4_HasarVer() {
    if (ozelSaldiri_4_HasarAldiMi || !CanDamage()) return;
    Hit(Power(kIceArrow));
    ozelSaldiri_4_HasarAldiMi = true;
    StartCoroutine(Rearm(&SH::ozelSaldiri_4_HasarAldiMi, 1.6f));
}

void SH::OzelSaldiri_6_HasarVer() {
    if (ozelSaldiri_6_HasarAldiMi || !CanDamage()) return;
    Hit(Power(kFirePhoenix));
    ozelSaldiri_6_HasarAldiMi = true;
    StartCoroutine(Rearm(&SH::ozelSaldiri_6_HasarAldiMi, 1.6f));
}

// ---- the ice ----

void SH::ApplyIceArrowImpact() {
    // A frozen enemy is neither damaged nor frozen again.
    if (buzIcindeHapsolduMu) return;
    // Hit and freeze are independent: when CanDamage refuses the damage, the enemy is still
    // frozen.
    OzelSaldiri_4_HasarVer();
    BuzTuttur();
    PlayIceShatterEffect();
    frozenRotation = transform().rotation();
    HoldAgent(true);
    StartCoroutine(BuzKutlesiErisin());
    buzIcindeHapsolduMu = true;
}

void SH::TemizleBuzKabugu() {
    for (auto& shell : iceShells)
        if (engine::Object* o = shell.Get()) engine::Destroy(o);
    iceShells.clear();
    iceMaterials.clear();
}

void SH::BuzTuttur() {
    TemizleBuzKabugu();
    const int uiLayer = engine::LayerMask::NameToLayer("UI");
    const engine::Color ice = dinamikBuzMateryali ? dinamikBuzMateryali->color() : engine::Colors::white;
    for (engine::Renderer* source : GetComponentsInChildren<engine::Renderer>()) {
        engine::Object* host = source->gameObject();
        // Hidden renderers, particles and UI get no ice, and the name test keeps a shell from
        // being wrapped in a second one.
        if (!source->enabled() || dynamic_cast<engine::ParticleSystemRenderer*>(source) || host->layer == uiLayer ||
            host->name == "IceShell")
            continue;
        // As a child with no offset the shell follows its host, and the extra 1 per cent of size
        // keeps the two surfaces from coinciding.
        engine::Object* shell = engine::Object::Create("IceShell", &host->transform());
        shell->transform().SetLocalPosition(Vector3(0.f));
        shell->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
        shell->transform().SetLocalScale(Vector3(1.01f));
        // Each shell gets its own copy, so fading its alpha leaves the shared ice material
        // unchanged. It starts invisible and FadeIce brings it in.
        auto material =
            std::make_shared<engine::Material>(dinamikBuzMateryali ? *dinamikBuzMateryali : engine::Material());
        material->SetColor(engine::Color(ice.r, ice.g, ice.b, 0.f));
        iceMaterials.push_back(material);
        // One slot per material of the host, and at least one: a host with three materials gets
        // the same ice three times.
        const size_t slots = std::max<size_t>(1, source->sharedMaterials.size());
        if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(source)) {
            auto* copy = shell->AddComponent<engine::SkinnedMeshRenderer>();
            copy->sharedMesh = skinned->sharedMesh;
            copy->bones = skinned->bones;
            copy->rootBone = skinned->rootBone;
            copy->updateWhenOffscreen = skinned->updateWhenOffscreen;
            copy->sharedMaterials.assign(slots, material);
            iceShells.emplace_back(shell);
        } else if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(source)) {
            // A mesh renderer draws its filter's mesh, or else its own primitive shape.
            if (auto* filter = host->GetComponent<engine::MeshFilter>())
                shell->AddComponent<engine::MeshFilter>()->sharedMesh = filter->sharedMesh;
            auto* copy = shell->AddComponent<engine::MeshRenderer>();
            copy->primitive = mesh->primitive;
            copy->center = mesh->center;
            copy->size = mesh->size;
            copy->color = engine::Color(ice.r, ice.g, ice.b, 0.f);
            copy->sharedMaterials.assign(slots, material);
            iceShells.emplace_back(shell);
        } else {
            engine::Destroy(shell);
        }
    }
    // An earlier melt must not run on: it would write alpha to the same lists and, at its end,
    // destroy the shells just made.
    StopCoroutine(iceFadeRoutine);
    iceFadeRoutine = StartCoroutine(FadeIce(0.f, ice.a, 0.4f, false));
}

// Moves the alpha in a straight line: from 0 to 0.8 over 0.4 s it is 0.2 after 0.1 s. The ratio is
// capped at 1, so a long frame does not overshoot.
engine::Routine SH::FadeIce(float startAlpha, float endAlpha, float duration, bool cleanUp) {
    auto setAlpha = [this](float a) {
        for (auto& m : iceMaterials) {
            engine::Color c = m->color();
            c.a = a;
            m->SetColor(c);
        }
        for (auto& shell : iceShells)
            if (engine::Object* o = shell.Get())
                if (auto* r = o->GetComponent<engine::MeshRenderer>()) r->color.a = a;
    };
    float elapsed = 0.f;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime;
        setAlpha(startAlpha + (endAlpha - startAlpha) * std::min(1.f, elapsed / duration));
        co_await engine::NextFrame();
    }
    setAlpha(endAlpha);
    if (cleanUp) TemizleBuzKabugu();
}

void SH::PlayIceShatterEffect() {
    const SkillBuyuEfektiKontrol* effects = skillBuyuEfektiKontrol.Get();
    if (!effects || !effects->iceShatterEffectTemplate.valid()) return;
    engine::Object* shatter =
        engine::Instantiate(effects->iceShatterEffectTemplate, transform().position() + engine::Vec3::up * 2.f,
                            engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    if (!shatter) return;
    shatter->transform().SetParent(&transform(), true);
    engine::Destroy(shatter, 2.f);
}

void SH::BuzlariCoz() {
    PlayIceShatterEffect();
    StopCoroutine(iceFadeRoutine);
    // Starts from the alpha the shells have now, so a melt that interrupts the fade-in does not
    // jump. The materials are faded together, so the first speaks for all.
    const float from = !iceMaterials.empty() ? iceMaterials.front()->color().a
                       : dinamikBuzMateryali ? dinamikBuzMateryali->color().a
                                             : 1.f;
    iceFadeRoutine = StartCoroutine(FadeIce(from, 0.f, 0.3f, true));
}

engine::Routine SH::BuzKutlesiErisin() {
    co_await engine::WaitForSeconds(3.f);
    BuzlariCoz();
    // The flag drops as the melt begins, about 0.3 s before the shell is gone. It has to drop for
    // the agent to stay released, since Update stops it again while the flag is up.
    buzIcindeHapsolduMu = false;
    HoldAgent(false);
    if (Saldir* chase = cachedSaldir.Get()) chase->ResetDestinationCache();
    if (dolan* wander = cachedDolan.Get()) wander->ResetDestinationCache();
    co_await engine::WaitForSeconds(0.4f);
}

// ---- the fissure's knock-up ----

engine::Routine SH::FireFissureKnockUpRoutine() {
    // The agent and the character controller are off during the flight so that neither works
    // against the positions written here.
    engine::NavMeshAgent* agent = cachedNavMeshAgent.Get();
    if (agent) agent->SetEnabled(false);
    engine::CharacterController* cc = GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    if (engine::Animation* clips = dusmanAnimation.Get()) clips->Stop();
    bool wandered = false;
    if (Saldir* chase = cachedSaldir.Get()) {
        wandered = chase->dolansinMi;
        chase->saldirsinMi = chase->dolansinMi = false;
    }
    if (auto* skills = GetComponent<EnemySkillController>()) skills->isCastingSkill = false;
    auto dead = [this] { return hasarVer && hasarVer->olduMu; };
    const Vector3 start = transform().position();
    const Vector3 top = start + engine::Vec3::up * kKnockUpHeight;

    float t = 0.f;
    while (t < kKnockUpRise && !dead()) {
        // A quarter of a sine: fast at first, slowing towards the top. At t = 0.2, half the rise
        // time, k is 0.707 and the enemy is 3.18 up.
        const float k = engine::Mathf::Clamp01(std::sin(t / kKnockUpRise * engine::Mathf::PI / 2.f));
        transform().SetPosition(engine::Vec3::Lerp(start, top, k));
        co_await engine::NextFrame();
        t += engine::Time::deltaTime;
    }
    if (!dead()) transform().SetPosition(top);
    const Vector3 high = transform().position();
    t = 0.f;
    while (t < kKnockUpFall && !dead()) {
        // The mirrored curve: slow at first, then faster. At t = 0.2 k is 0.293, so 1.32 of the
        // 4.5 have been lost.
        const float k = engine::Mathf::Clamp01(1.f - std::cos(t / kKnockUpFall * engine::Mathf::PI / 2.f));
        transform().SetPosition(engine::Vec3::Lerp(high, start, k));
        co_await engine::NextFrame();
        t += engine::Time::deltaTime;
    }
    // An enemy that dies in the air skips the rest of both curves and is put back on its starting
    // point in one step, before its controller is switched on again.
    transform().SetPosition(start);
    if (cc) cc->SetEnabled(true);
    if (dead()) co_return;
    if (agent) agent->SetEnabled(true);
    if (Saldir* chase = cachedSaldir.Get()) chase->dolansinMi = wandered;
}
