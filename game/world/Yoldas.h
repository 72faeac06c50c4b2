#pragma once
// A companion (ids 1 to 5), standing at its home in a realm until the player hires it for gold.
// Hired, it travels with the player: it follows on the navigation mesh, takes an enemy attacking the
// player, runs to it and strikes with one of two attacks, regenerates, shows a health bar and calls
// out. At 0 health it leaves the party, lies down, and 10 s later stands at home again, to be hired
// again for the smaller price. Two progress-store flags per companion keep the hire across restarts.
//
// A pay press charges once per dialogue, the re-hire as the first hire: each has its paid flag.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Animation;
class AudioSource;
class CapsuleCollider;
class NavMeshAgent;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class HasarVer;
class OyuncuGorevKontrol;
class OyuncuMekanikleriUI;
class OyuncuUI;
class Saldir;

class Yoldas : public engine::Component {
    ENGINE_COMPONENT(Yoldas)
public:
    engine::Ref<engine::Object> Oyuncu;
    engine::Ref<OyuncuMekanikleriUI> _oyuncuMekanikleriUI;
    engine::Ref<OyuncuGorevKontrol> _oyuncuGorevKontrol;
    engine::Ref<OyuncuUI> _oyuncuUI;
    engine::Ref<engine::Object> Kamera, YoldasPanel, GamePanel;
    engine::Ref<engine::Slider> YoldasCanBari;
    engine::Ref<engine::Text> YoldasAciklamaText, OyuncudanYoldasaText_1, OyuncudanYoldasaText_2;
    engine::Ref<engine::Object> suAnkiDusman;
    int yoldasID = 1;  // 1..5
    int yoldasUcreti = 2500;
    int yoldasRespawnUcreti = 500;
    engine::Ref<engine::Animation> yoldasAnimation;
    engine::Ref<engine::NavMeshAgent> YoldasNavMeshAgent;
    float yoldasHasari = 10.f;
    float yoldasCani = 99.f;
    float yoldasAzamiCani = 100.f;
    float etkilesimMesafesi = 4.f;
    bool oyuncuylaBirlikteMi = false;
    bool hicOdemeYapildiMi = false;
    bool tekrarKiralanabilirMi = false;
    bool odemeYapildiMiRespawn = false;
    float yoldasTakipMesafesi = 5.f;
    float yoldasSaldirmaMesafesi = 5.f;
    std::vector<engine::AudioClipPtr> SavasNarasiSesleri, OlmeSesleri, DayakYemeSesleri;
    std::string kosmaAnimasyonuIsmi, idleAnimasyonuIsmi, olmeAnimasyonuIsmi, hitAnimasyonuIsmi;
    std::string yoldasSaldiriAnimasyonuIsmi_1, yoldasSaldiriAnimasyonuIsmi_2, kavgaIdleAnimasyonuIsmi;
    float saldiriAnimasyonuHasarVermeAni_1 = 0.f, saldiriAnimasyonuHasarVermeAni_2 = 0.f;
    float yereYigilmaSuresi = 1.f;
    float yoldasTekrarCikmaSuresi = 10.f;
    bool yoldasDiyalogAktifMi = false;
    bool oldumu = false;
    bool savasNarasiAtabilirMi = false;
    bool saldiriIdledaMi = false;
    float saldiriIdleSuresi = 1.f;
    float sayacSaldiriIdle = 0.f, sayacSaldiri = 0.f;
    float olmeSayaci = 0.f, sayacTekrarCikma = 0.f;
    float canYenilenmeKatsayisi = 0.5f;
    float targetReevaluationTimer = 0.f;
    static constexpr float TARGET_REEVALUATION_INTERVAL = 1.f;
    engine::Vector3 baslangicPozisyonu{0.f};
    engine::Quaternion _baslangicRotasyonu{1.f, 0.f, 0.f, 0.f};
    int yardimciInt = 1;
    bool yardimciIntSecildiMi = false;
    bool yoldasHasarVerdiMi = false;
    engine::Quaternion hedefRotasyon{1.f, 0.f, 0.f, 0.f};
    bool _isManualRotating = false;
    float _currentRotationSpeed = 5.f;
    bool savasNarasiCdDeMi = false, dayakYemeSesiCdDeMi = false;
    float sayacSavasNarasi = 0.f, sayacDayakYemeSesi = 0.f;
    static constexpr float UPDATE_INTERVAL = 0.25f;

    // The store prefix of a companion id ("Ilk" .. "Besinci"); empty for another id.
    static const char* Prefix(int id);
    // Where a companion of the id stands beside the player (world axes); zero for another id.
    static engine::Vector3 SlotOffset(int id);
    // Moves the companion with its navigation agent switched off for the move.
    void MoveTo(const engine::Vector3& position);
    // After the player was moved to `arrival`: every companion in the player's slots that travels
    // with him is set down at its place beside him (agent off for the move, then on); companions
    // with an id outside 1..5 stay where they are.
    static void BringTravellersTo(OyuncuMekanikleriUI& actions, const engine::Vector3& arrival);

    // Null and duplicates are ignored.
    void RegisterAttacker(engine::Object* enemy);
    void UnregisterAttacker(engine::Object* enemy);
    void ClearAttackers();
    // The size of the attacker set; enemies destroyed meanwhile no longer count.
    int saldiranDusmanlar() const;

    void BtnYoldasEtkilesim();
    void BtnOyuncudanYoldasa_1_OnClick();
    void BtnOyuncudanYoldasa_2_OnClick();
    void BtnYoldasGoodbye_OnClick();
    void Yukle();
    engine::Object* FindStrategicTarget();
    void ResetAttackState();
    void PlayerprefeKaydetYoldasIDyeGore();
    void PlayerprefeKaydetYoldasIDyeGore_2();
    void KonusOlme();
    void KonusSavasNarasi();
    void KonusDayakYeme();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Tick();
    void BindDialogue();
    void Fight();
    void StartTurn(const engine::Quaternion& to, float speed);
    void ShowOption(engine::Ref<engine::Text>& option, bool shown);
    void Say(std::vector<engine::AudioClipPtr>& clips);
    bool PlayerAlive() const;
    bool PlayerInCombat() const;
    bool NearDestination() const;
    bool AttackAnimationJustStarted(bool strict) const;
    bool PlayingAtStart(const std::string& clip) const;
    void CrossFade(const std::string& clip);
    void RunTo(const engine::Vector3& to);
    void StandStill();

    std::vector<engine::Ref<engine::Object>> attackers_;
    engine::Ref<engine::Object> cachedTarget_;
    engine::Ref<HasarVer> targetHealth_;
    engine::Ref<Saldir> targetAi_;
    engine::Ref<engine::CapsuleCollider> capsule_;
    engine::Ref<engine::AudioSource> audio_;
    engine::Ref<engine::Object> barCanvas_;
    engine::Ref<engine::RectTransform> companionButtonRect_;
    engine::Ref<engine::Text> companionButtonText_;
    float _updateTimer = 0.f;
    bool _playerInRange = false;
    bool started_ = false;
};
