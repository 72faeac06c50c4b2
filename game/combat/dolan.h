#pragma once
// An enemy's idle wandering on the navigation mesh, out of combat: along the patrol loop of its
// spawn point (or tower point) with random pauses, else to random points within 15 m of its home
// with pauses of 3 to 6 s. It stands still while a skill is cast and gives the agent up to the
// chase, the run home and death. Destinations go to the agent throttled, as the chase sends them.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Animation;
class NavMeshAgent;
}  // namespace engine

class BuyuluKuleSpawner;
class DolanmaBilgileri;
class EnemySkillController;
class HasarVer;
class Saldir;
class Spawner;

class dolan : public engine::Component {
    ENGINE_COMPONENT(dolan)
public:
    engine::Ref<engine::Animation> anim;
    bool idleOynasinMi = false;
    bool idleOynuyorMu = false;
    bool randomSecildiMi = false;
    float dolanmaNoktasinaMinimumUzaklik = 3.f;
    float dolanmaHizi = 2.5f;
    float yurumeAnimasyonuHizi = 1.f;
    float idleSayaci = 0.f;
    std::string yurumeAnimasyonu;
    std::string idleAnimasyonu;
    int mobIndexi = -1;  // the enemy's index in its magic-tower wave
    engine::Vector3 yardimciVektor{0.f};
    engine::Vector3 baslangicKonumu{0.f};
    engine::Vector3 lastDestination{engine::Mathf::Infinity};
    double destinationUpdateTimer = 0.0;
    int istikametSirasi = 0;
    int yardimciRandomInt = 0;
    engine::Ref<HasarVer> hasarVer;
    engine::Ref<Saldir> saldir;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<Spawner> spawner;
    engine::Ref<BuyuluKuleSpawner> buyuluKuleSpawner;
    engine::Ref<DolanmaBilgileri> dolanmaBilgileri;

    static constexpr float kWanderRadius = 15.f;
    static constexpr float kPatrolPause = 5.f;

    void ResetDestinationCache() {
        lastDestination = engine::Vector3(engine::Mathf::Infinity);
        destinationUpdateTimer = 0.0;
    }
    void UpdateDestination(const engine::Vector3& position);

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void FindPatrolList();
    void Patrol();
    void Wander();
    void Pause();
    bool PickWanderTarget();
    void PlayWalk();
    engine::Ref<EnemySkillController> skills_;
    engine::Ref<engine::Object> parent_;       // the parent the spawners were taken from
    engine::Ref<engine::Object> patrolPoint_;  // the point whose list `dolanmaBilgileri` is
    bool started_ = false;
};
