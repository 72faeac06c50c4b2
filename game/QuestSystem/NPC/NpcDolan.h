#pragma once
// A villager walking its slot's route: it walks from waypoint to waypoint and, at three waypoints in
// four, idles there for `idleSuresi` s. When the player comes within 7 m it stops, turns to him, says
// one of its lines in a speech bubble with its voice, salutes, and 2.5 s after the salute goes on;
// it greets again only after a 30 s cooldown. A player who walks away drops the greeting (not while
// the salute plays). Near the player it also switches on his auxiliary navigation agent, so the
// villagers steer around him. A villager without a spawner parent stands still.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {
class Animation;
class AudioSource;
class NavMeshAgent;
}  // namespace engine

class DolanmaBilgileri;
class NpcSpawner;
class OyuncuMekanikleriUI;

class NpcDolan : public engine::Component {
    ENGINE_COMPONENT(NpcDolan)
public:
    engine::Ref<engine::Object> Oyuncu;
    std::vector<engine::AudioClipPtr> selamSesleri;
    float dolanmaNoktasinaMinimumUzaklik = 3.f;
    float idleSuresi = 5.f;
    float yurumeHizi = 2.f;
    float yurumeAnimasyonuHizi = 1.f;
    int npcIndexi = 0;
    std::string idleAnimasyonuIsmi, yurumeAnimasyonuIsmi;
    float x = 0.f;
    float idleSayaci = 0.f;
    int dolanmaNoktasiSirasi = 0;
    bool selamVersinMi = false, selamVerdiMi = false, selamVerdiVeKonustuMu = false, oyuncuYakinindaMi = false,
         textCiksinMi = false, konustuMu = false, idleOynasinMi = false;
    engine::Vector3 yardimciVektor{0.f};
    float sayacSelamVer = 0.f, sayacSelamVerVeKonus = 0.f;
    std::vector<std::string> NPCKonusmaTextleri;
    engine::Ref<engine::Animation> NPCAnimation;
    engine::Ref<engine::NavMeshAgent> NPCNavMeshAgent, OyuncuNavMeshAgentYardimci;
    engine::Ref<engine::Object> MainKamera, NPCCanvas;
    int rastgeleSayi = -1;
    engine::Ref<NpcSpawner> _npcSpawner;
    engine::Ref<DolanmaBilgileri> _dolanmaBilgileri;
    engine::Ref<OyuncuMekanikleriUI> cachedOyuncuMekanikleriUI;
    engine::Ref<engine::AudioSource> cachedAudioSource;
    float dolanmaNoktasinaMinimumUzaklikSqr = 9.f;
    float oyuncuYakinlasmaUzaklikSqr = 49.f;
    float distanceCheckTimer = 0.f;
    static constexpr float DISTANCE_CHECK_INTERVAL = 0.5f;
    static constexpr float kSaluteHold = 2.5f;
    static constexpr float kCooldown = 30.f;
    static constexpr const char* kSaluteClip = "salute";

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // Its own draws (idling, the line to say), so villagers never shift the scene's other rolls.
    engine::Rng rng_;
    void CheckPlayer(float d2);
    void Greet(float dt);
    void EndGreeting(bool cooldown);
    void ShowBubble(bool shown);
    void Resume();
    void CrossFade(const std::string& clip, float fade = 0.3f);
};
