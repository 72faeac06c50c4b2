#pragma once
// The player's quest component, on the persistent player object. It drives the quests of the realm's
// quest table: every 0.25 s of game time it completes the "goto" and "returnto" quests in progress,
// pays their reward, advances their chain and tracks the next quest; it owns the HUD's short quest
// texts, counts the quests handed in and decides when a realm's main story is complete. It is also
// the guidance: the quest the HUD shows, the target point and object, the beacon over it, the arrow,
// the camera turns, the indicator glow and the return-to-giver shortcut.
//
// The tracked quest of the table lives in four places that every writer keeps equal: the plain-store
// key of the active realm ("TrackedQuestID", "TrackedQuestID_2"), the journal's `trackedQuestID`,
// `trackedQuestID` and the cached row `yardimciListOkuGorevGorevIDIle`.
//
// Every completion of a table quest, whoever finds it done (this tick, an enemy's death, a gathering),
// goes through `TamamlaGorev`, so the reward is paid once and together with the quest's state.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "game/QuestSystem/DTOGorev.h"

namespace engine {
class MeshRenderer;
class RectTransform;
class Text;
}  // namespace engine

class DungeonPortal;
class GorevGunlukEkraniKontrol;
class MapMarker2;
class OyuncuMekanikleriUI;
class OyuncuUI;
struct QuestDefinition;
struct QuestObjective;

class OyuncuGorevKontrol : public engine::Component {
    ENGINE_COMPONENT(OyuncuGorevKontrol)
public:
    // ---- the driver
    engine::Ref<engine::Object> EtkilesimdekiNPC, EtkilesimdekiYoldas;
    engine::Ref<engine::Object> suAnSeciliGorevVeren;
    std::vector<engine::AudioClipPtr> sfxButonlar;  // 0: the quest-complete sound
    bool dusmanKesildiGosterilsinMi = false;
    float sayacDusmanKesildi = 0.f;
    int tamamlanilacakReturntoGorevIDsi = 0;
    bool gorevAlindiYazisiGosterilsinMi = false;
    bool gorevAlindiYazisiGosteriliyorMu = false;
    float sayacGorevAlindiYazisi = 0.f;
    int alinanGorevIDsi = 0;
    std::string alinanYeniGorevIDsi;
    bool cachelerGuncellensinMi = false;            // a refresh window is open
    bool cacheGuncelleCoroutineCalissinMi = false;  // request to open one
    // Counts the refresh windows, so that a reader whose own timer missed a one-frame window still
    // rereads once after it.
    int cacheGuncellemeSayaci = 0;
    bool gorevTamamlandiYazCrCalissinMi = false;
    bool gorevTamamlandiSilinsinMi = false;  // optional fade of the completion text, set by the scene
    std::vector<std::string> splitString;
    engine::Vector3 gorevKonumu{0.f};
    std::string gorevAdi;
    std::string NPCAdi;
    int trackedQuestID = 1;
    std::vector<DTOGorev> yardimciListOkuInProgress;
    DTOGorev yardimciListOkuGorevGorevIDIle;
    int anaGorevTamamlandiMi = 0, anaGorevTamamlandiMi_2 = 0;
    int tumGorevlerTamamlandiMi = 0, tumGorevlerTamamlandiMi_2 = 0;
    engine::Ref<GorevGunlukEkraniKontrol> gorevGunlukEkraniKontrol;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    int tamamlananGorevSayisi = 0;
    bool pendingInAppReview = false;
    std::string sahneAdi = "Realm1";
    int i = 0;  // the walk's index into the in-progress list

    // ---- the guidance
    engine::Ref<engine::Object> AnaGorevNPCsi;
    engine::Ref<engine::Object> GorevinTeslimEdilecegiNPC;
    std::optional<engine::Vector3> DynamicQuestTarget;
    engine::Ref<engine::Object> DynamicTargetTransform;
    engine::Ref<MapMarker2> holyShineMapMarker2;
    engine::Ref<engine::RectTransform> gorevVereneDonTextParentRectTransform;
    engine::Ref<engine::MeshRenderer> gorevOkuHakikiMeshRenderer;
    engine::Ref<engine::Text> gorevAdiText, gorevKisaAciklamaText;
    std::optional<DTOGorev> _nextAvailableGorev;
    int _lastNextAvailableQuestID = -1;
    int _lastSyncedQuestID = -1;

    static constexpr float UPDATE_INTERVAL = 0.25f;
    // The beacon's place when there is no target; readers take a beacon below -500 m as none.
    static inline const engine::Vector3 kParkedBeacon{0.f, -1000.f, 0.f};

    std::string ActiveRealm() const;
    static float ParseFloatSafe(const std::string& value);
    static int ParseIntSafe(const std::string& value);

    // Who found a table quest done: this component's tick ("goto", "returnto") or the kill and
    // gathering code ("defeat", "collect"), whose completions differ in a few steps.
    // `progress` is the quest's new progress text (empty: unchanged), written with its state.
    // `kontrol` may be missing (no player component); the HUD, journal and store steps still run.
    // False, with nothing paid or changed, when the completion cannot be made durable; why goes to
    // `failure` when given, else to the log.
    static bool TamamlaGorev(OyuncuGorevKontrol* kontrol, OyuncuUI* stats, const DTOGorev& row,
                             const std::string& progress = "", std::string* failure = nullptr);

    engine::Routine CacheGuncelleme();
    engine::Routine GorevTamamlandiYaz();
    engine::Routine AltGorevTikaniklikKontrolcusu();
    void BtnNpcEtkilesim_OnClick();

    // ---- guidance operations
    void SyncObjectiveMarkerPosition(const DTOGorev& quest);
    engine::Routine TrackClosestObjective(DTOGorev quest, std::string type);
    void UpdateDynamicNewQuestObjectiveTarget(const QuestDefinition& def, const QuestObjective& obj,
                                              const engine::Vector3& fallbackPos);
    // The live portal nearest to the player that leads out of a dungeon, or to the given scene
    // (none when there is no such portal).
    DungeonPortal* GetClosestExitPortal() const;
    DungeonPortal* GetPortalToScene(const std::string& targetScene) const;
    void FocusCameraOnObjective(const engine::Vector3& objectivePos);
    engine::Routine YeniGorevOdaklanKamera();
    engine::Routine FocusQuestAtStart();
    engine::Routine GecikmeliMarkerGuncelle();
    engine::Routine GecikmeliZindanMarkerGuncelle();
    void SetHolyShineVisualsActive(bool active);
    void TriggerQuestIndicatorBlink();
    void BtnGorevVereneDon_OnClick();
    engine::Routine GorevVereneDon();

    // Reads the tracked id of the active realm from the store (default 1).
    int StoredTrackedQuestID() const;
    // Writes the tracked id to the journal, the store key of the active realm and this component.
    void SetTrackedQuest(int id);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // ---- driver steps
    engine::Routine Kurulum();
    void Tick();
    void ChainAdvance(const DTOGorev& row, bool stepClosed, bool returnto);
    void CountCompletedQuest();
    void OpenRefreshWindowUnlessOpen();
    void ReloadInProgress();
    void BindLazily();
    void ShowQuestTakenText(const std::string& title);

    // ---- guidance steps
    void GuideInProgress();
    void GuideNextAvailableLegacy();
    void GuideNewerQuest(const std::string& id);
    void GuideNextAvailableNewer();
    void WriteTrackedHudTexts(const DTOGorev& row);
    void SetTitle(const std::string& text);
    void SetDescription(const std::string& text);
    void ShowReturnLabel(bool shown);
    void ShowBeaconMarker(bool shown);
    void SetArrow(bool renderer, int childrenFrom, int childrenTo, bool childrenOn);
    void MoveBeacon(const engine::Vector3& p);
    void ClearTarget();
    // Makes a portal the target: the target point `lift` above it, the beacon 3 m above it.
    void PointAtPortal(const DungeonPortal& portal, float lift);
    void CompleteMainStory(int realm);
    void StopTracker();
    std::string TrackedNewQuestID() const;
    bool TrackedRowInProgress() const;
    engine::Routine QuestIndicatorParlamasiRoutine();

    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    float _updateTimer = 0.f;
    bool _ready = false;
    engine::RoutineHandle trackClosestCollectableRoutine;
    engine::RoutineHandle indicatorBlinkCoroutine;
    engine::Tween indicatorBlinkTween;
    engine::Ref<engine::Object> _trackedObject, _trackedSpawner;
    int _sceneListener = 0;
};
