#pragma once
// An enemy's fight: it notices the player within its chase distance, takes him or one of his free
// companions as its target and registers as that target's attacker, chases on its navigation
// agent, stands and swings its two attack clips in range, keeps away when it is a ranged enemy
// whose target comes close, gives up and runs home when the fight drifts too far, and throttles
// the destinations it sends to the agent. The hit itself is `OyuncuHasarAl`'s.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {
class Animation;
class NavMeshAgent;
}  // namespace engine

class BuyuluKuleSpawner;
class EnemySkillController;
class HasarVer;
class OyuncuMekanikleriUI;
class OyuncuUI;
class SkillHasarVer;
class Spawner;
class Yoldas;
class dolan;

class Saldir : public engine::Component {
    ENGINE_COMPONENT(Saldir)
public:
    // Every enemy's fight runs each frame, and most of it only tests fields to learn there is
    // little to do: what it reads on every frame (the references, flags, timers, the last
    // destination and the three clip names of the chase and the swing) lead, so a frame reads the
    // first few cache lines of the component; what only the rare paths read (going home, fleeing,
    // the calm and combat idle clips, the spawners) follows.
    engine::Ref<engine::Object> Player;
    engine::Ref<engine::Object> saldirilanKisi;  // the player or a companion
    engine::Ref<engine::Animation> anim;
    engine::Ref<HasarVer> hasarVer;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<Yoldas> yoldas;
    engine::Ref<OyuncuUI> cachedOyuncuUI;
    engine::Ref<SkillHasarVer> cachedSkillHasarVer;
    engine::Ref<EnemySkillController> skillController;

private:
    engine::Ref<OyuncuMekanikleriUI> controller_;
    engine::Ref<engine::Object> cachedTarget_;
    bool targetIsPlayer_ = false;
    bool targetIsCompanion_ = false;

public:
    bool saldirsinMi = false;
    bool saldiriAnimasyonuOynasinMi = true;
    bool saldirdiMi = false;
    bool dolansinMi = true;
    bool geriDonsunMu = false;
    bool yardimciIntegerSecildiMi = false;
    bool saldiriYapiliyorMu = false;
    bool oyuncuYakindaMi = false;
    bool kacanMenzilliMi = false;
    bool kaciyorMu = false;
    int yardimciInteger = 0;  // the attack variant of the current swing: 1 or 2 (0 none)
    float oyuncuyuKovalamaUzakligi = 25.f;
    float saldirmaUzakligi = 4.f;
    float kosmaAnimasyonuHizi = 1.f;
    float saldiriSayaci = 0.f;
    float animasyonSayaci = 0.f;
    float idleSuresi = 3.f;
    float distanceCheckTimer = 0.f;
    float targetReevaluationTimer = 0.f;
    float kacisBeklemeSayaci = 0.f;
    engine::Vector3 lastDestination{engine::Mathf::Infinity};
    double destinationUpdateTimer = 0.0;
    double savasBaslangicZamani = 0.0;
    std::string saldiriAnimasyonuIsmi_1;
    std::string saldiriAnimasyonuIsmi_2;
    std::string kosmaAnimasyonu;

    std::string sakinIdleAnimasyonuIsmi;
    std::string dovusIdleAnimasyonuIsmi;
    float slottanAzamiUzaklik = 100.f;
    engine::Ref<Spawner> spawner;
    engine::Ref<BuyuluKuleSpawner> buyuluKuleSpawner;
    engine::Ref<dolan> cachedDolan;
    engine::Vector3 baslangicKonumu{0.f};
    engine::Vector3 kacisHedefi{0.f};
    static inline std::array<engine::RaycastHit, 50> losHits{};
    // Nothing but triggers, the player, companions and enemies between the two points.
    static bool ClearView(const engine::Vector3& from, const engine::Vector3& to);

    void UpdateDestination(const engine::Vector3& position);
    void ResetDestinationCache();
    void CleanUpTargetRegistration();
    void ZorunluKacisYap();
    void KontrolEtOyuncuMesafesi();
    engine::Object* FindFreeNearbyCompanion();
    // Spawn point, tower point or the position of the last enable.
    engine::Vector3 HomePoint() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    OyuncuMekanikleriUI* Controller();
    bool PlayerDead();
    void EnterCombatWithPlayer(OyuncuMekanikleriUI* ctl);
    void SwitchTarget(engine::Object* newTarget, Yoldas* companion);
    bool TryStartFlee();
    bool HasLineOfSight(engine::Object* target);
    void StopAttackClips();
    void PlayRun(float speed);
    void Chase();
    void Attack(float h);
    void RunHome();
};
