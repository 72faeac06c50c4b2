// The driver half of the player's quest component: set-up, the frame step, the 0.25 s tick, the
// completion of table quests with their reward and chain, the completed-quest count and the
// main-story flags. The guidance half is OyuncuGorevKontrolRehber.cpp.
#include "game/QuestSystem/OyuncuGorevKontrol.h"

#include <cstdlib>
#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/GorevGunlukEkraniKontrol.h"
#include "game/QuestSystem/NPC/GorevVerenManager.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/QuestCompletion.h"
#include "game/combat/CombatHooks.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "game/shell/VyLocalization.h"
#include "game/world/MapMarker2.h"
#include "game/world/Yoldas.h"

ENGINE_REGISTER(OyuncuGorevKontrol) {
    t.Field("sfxButonlar", &OyuncuGorevKontrol::sfxButonlar)
        .Field("trackedQuestID", &OyuncuGorevKontrol::trackedQuestID)
        .Field("gorevTamamlandiSilinsinMi", &OyuncuGorevKontrol::gorevTamamlandiSilinsinMi)
        .Method("BtnNpcEtkilesim_OnClick", &OyuncuGorevKontrol::BtnNpcEtkilesim_OnClick)
        .Method("BtnGorevVereneDon_OnClick", &OyuncuGorevKontrol::BtnGorevVereneDon_OnClick);
}

namespace {

// Callers test the first character of the result, so a realm without a key has to give an empty
// string and not null.
const char* TrackedKeyOf(const std::string& realm) { return GorevGunlukEkraniKontrol::TrackedKeyOf(realm); }

bool InOpenWorld() {
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    return scene == "Realm1" || scene == "Realm2";
}

// Takes a pointer to an InterfaceRealm member, so one lookup serves the different HUD texts. It
// gives null while the HUD is absent, which ShowText accepts.
engine::Text* HudText(engine::Ref<engine::Text> InterfaceRealm::*field) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    return hud ? (hud->*field).Get() : nullptr;
}

// Visibility is switched on the text component alone. The object is made active even when hiding,
// so a later showing does not depend on its earlier state.
void ShowText(engine::Text* text, bool shown) {
    if (!text) return;
    text->SetEnabled(shown);
    text->gameObject()->SetActive(true);
}

// Shows the achievement notice and, for a textIndex of 0 or more, writes the text into that child
// of the toast's parent. A negative index leaves the wording as it stands, which the main-story
// completion uses.
void ShowAchievementToast(int textIndex, const std::string& text) {
    AchievementsManager* achievements = AchievementsManager::Find();
    if (!achievements) return;
    achievements->GosterUyariAchiKazanildi();
    if (textIndex >= 0)
        if (engine::Text* toast = achievements->AchiKazanildiUyari.Get())
            if (engine::Transform* parent = toast->transform().parent(); parent && parent->childCount() > textIndex)
                if (auto* line = parent->GetChild(textIndex)->gameObject()->GetComponent<engine::Text>())
                    line->text = text;
    achievements->suAndaGosterilenAchiSayfaIndexi = 4;
}

}  // namespace

// ---------------------------------------------------------------- helpers

float OyuncuGorevKontrol::ParseFloatSafe(const std::string& value) {
    // Gives 0 for empty text, for text that is not wholly a number and for infinity or NaN, so a
    // malformed quest parameter becomes 0 instead of an error. "7.5 " gives 7.5, while "7.5m"
    // gives 0.
    if (value.empty()) return 0.f;
    const char* begin = value.c_str();
    char* end = nullptr;
    float v = std::strtof(begin, &end);
    // The whole text must be the number (spaces around it allowed), as with an invariant parse.
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == begin || (end && *end != '\0') || !std::isfinite(v)) return 0.f;
    return v;
}

int OyuncuGorevKontrol::ParseIntSafe(const std::string& value) {
    // Follows the rule of ParseFloatSafe for decimal whole numbers: "50 " gives 50, while "50.5"
    // stops at the point and gives 0.
    if (value.empty()) return 0;
    const char* begin = value.c_str();
    char* end = nullptr;
    long v = std::strtol(begin, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == begin || (end && *end != '\0') || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<int>(v);
}

std::string OyuncuGorevKontrol::ActiveRealm() const { return EntityGorev::GetActiveRealmName(); }

int OyuncuGorevKontrol::StoredTrackedQuestID() const {
    // The store decides when the realm has a key, with quest 1 as the default before anything is
    // stored. Otherwise the component's own field answers.
    const char* key = TrackedKeyOf(ActiveRealm());
    return *key ? engine::PlainStore::GetInt(key, 1) : trackedQuestID;
}

// Writes the id to the three places that hold it: the journal, the realm's stored key and this
// component. The stored key matters most, because Tick reads trackedQuestID back from it. Id 0 is
// used for tracking nothing.
void OyuncuGorevKontrol::SetTrackedQuest(int id) {
    if (GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get()) journal->trackedQuestID = id;
    if (const char* key = TrackedKeyOf(ActiveRealm()); *key) engine::PlainStore::SetInt(key, id);
    trackedQuestID = id;
}

// Tick walks this cached list instead of querying, so a change to the quest states has to be
// followed by a call here to be seen.
void OyuncuGorevKontrol::ReloadInProgress() { yardimciListOkuInProgress = EntityGorev::OkuInProgressGorevler(); }

void OyuncuGorevKontrol::OpenRefreshWindowUnlessOpen() {
    // This merely raises a request, and the next Tick starts CacheGuncelleme. A request during an
    // open window is skipped, since that routine clears the request flag when it closes the
    // window.
    if (!cachelerGuncellensinMi) cacheGuncelleCoroutineCalissinMi = true;
}

std::string OyuncuGorevKontrol::TrackedNewQuestID() const {
    // The journal's id wins, and the store answers when the journal is absent or holds none. An
    // empty result means that no newer quest is tracked.
    if (GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get())
        if (!journal->trackedNewQuestID.empty()) return journal->trackedNewQuestID;
    return engine::PlainStore::GetString("TrackedNewQuestID", "");
}

// ---------------------------------------------------------------- lifecycle

void OyuncuGorevKontrol::Awake() {}

void OyuncuGorevKontrol::OnEnable() {
    _sceneListener = engine::SceneManager::sceneLoaded.Add(this, &OyuncuGorevKontrol::OnSceneLoaded);
}

void OyuncuGorevKontrol::OnDisable() { engine::SceneManager::sceneLoaded.Remove(_sceneListener); }

// Set-up is a routine because it has to wait for the database; Update returns early until it has
// finished.
void OyuncuGorevKontrol::Start() { StartCoroutine(Kurulum()); }

void OyuncuGorevKontrol::BindLazily() {
    // Fills just the references that are still empty, so it can run in every frame and pick up hub
    // or HUD objects that appear later.
    GameManager* hub = GameManager::Instance.Get();
    if (!gorevOkuHakikiMeshRenderer && hub && hub->GorevOkuHakiki)
        gorevOkuHakikiMeshRenderer =
            engine::Ref<engine::MeshRenderer>(hub->GorevOkuHakiki->GetComponent<engine::MeshRenderer>());
    if (!holyShineMapMarker2 && hub && hub->HolyShine)
        holyShineMapMarker2 = engine::Ref<MapMarker2>(hub->HolyShine->GetComponentInChildren<MapMarker2>(true));
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!gorevVereneDonTextParentRectTransform && hud && hud->GorevVereneDonText)
        if (engine::Transform* parent = hud->GorevVereneDonText->transform().parent())
            gorevVereneDonTextParentRectTransform =
                engine::Ref<engine::RectTransform>(parent->gameObject()->GetComponent<engine::RectTransform>());
    if (!gorevAdiText && hud) gorevAdiText = hud->GorevAdiText;
    if (!gorevKisaAciklamaText && hud) gorevKisaAciklamaText = hud->GorevKisaAciklamaText;
    if (!gorevGunlukEkraniKontrol) gorevGunlukEkraniKontrol = GorevGunlukEkraniKontrol::Instance;
    if (!oyuncuUI) oyuncuUI = engine::Ref<OyuncuUI>(GetComponent<OyuncuUI>());
    if (!oyuncuMekanikleriUI)
        oyuncuMekanikleriUI = engine::Ref<OyuncuMekanikleriUI>(GetComponent<OyuncuMekanikleriUI>());
}

// After the database wait this runs through without another pause. The order counts: the stored id
// is set from the quests in progress, then read back into the journal and this component, and its
// row is loaded before the marker is placed. _ready comes last, so Update cannot work on
// half-filled state.
engine::Routine OyuncuGorevKontrol::Kurulum() {
    co_await engine::WaitUntil([] { return VeritabaniOnyukleyici::isDatabaseReady; });
    sahneAdi = engine::SceneManager::GetActiveScene().name;
    tamamlananGorevSayisi = engine::ProgressStore::GetInt("TamamlananGorevSayisi", 0);
    BindLazily();

    // Every start tracks the first quest in progress.
    ReloadInProgress();
    if (!yardimciListOkuInProgress.empty())
        if (const char* key = TrackedKeyOf(ActiveRealm()); *key)
            engine::PlainStore::SetInt(key, yardimciListOkuInProgress.front().GorevID);
    if (GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get())
        journal->trackedQuestID = StoredTrackedQuestID();
    if (GameManager* hub = GameManager::Instance.Get())
        if (hub->GorevOkuYardimci_2 && hub->GorevOkuKameraYardimci)
            hub->GorevOkuYardimci_2->transform().SetRotation(hub->GorevOkuKameraYardimci->transform().rotation());

    trackedQuestID = StoredTrackedQuestID();
    yardimciListOkuGorevGorevIDIle = EntityGorev::OkuGorevGorevIDIle(trackedQuestID);
    SyncObjectiveMarkerPosition(yardimciListOkuGorevGorevIDIle);

    StartCoroutine(FocusQuestAtStart());
    StartCoroutine(AltGorevTikaniklikKontrolcusu());

    anaGorevTamamlandiMi = engine::PlainStore::GetInt("AnaGorevTamamlandiMi", 0);
    anaGorevTamamlandiMi_2 = engine::PlainStore::GetInt("AnaGorevTamamlandiMi_2", 0);
    const bool realm2 = ActiveRealm() == "Realm2";
    // The reference picks the current realm's flag, so the load and the test below serve both
    // realms. A value of 1 hides the return label and the arrow.
    int& allDone = realm2 ? tumGorevlerTamamlandiMi_2 : tumGorevlerTamamlandiMi;
    allDone = engine::PlainStore::GetInt(realm2 ? "tumGorevlerTamamlandiMi_2" : "tumGorevlerTamamlandiMi", 0);
    if (allDone == 1) {
        ShowReturnLabel(false);
        SetArrow(false, 0, -1, false);
    }
    BindLazily();
    _ready = true;
}

// ---------------------------------------------------------------- the frame step

void OyuncuGorevKontrol::ShowQuestTakenText(const std::string& title) {
    // The HUD text may be absent, but the timer restarts in any case, so a second quest taken
    // while the line is up gets the full 3 s again.
    if (engine::Text* taken = HudText(&InterfaceRealm::gorevAlindiYazisiText)) {
        taken->text = VyLocalization::Get("GorevAlindi") + "\n" + title;
        ShowText(taken, true);
    }
    gorevAlindiYazisiGosteriliyorMu = true;
    sayacGorevAlindiYazisi = 0.f;
}

// The order is: forget a finished newer quest, bind references, run down the text timers, announce
// quests just taken, then run Tick when the interval is up. A table quest just taken arrives as a
// flag with an id, a newer one as an id alone. The flag or the id is cleared here, so that each
// request is handled once.
void OyuncuGorevKontrol::Update() {
    if (!VeritabaniOnyukleyici::isDatabaseReady || !_ready) return;

    // 1. The tracked newer quest is forgotten once the manager no longer has it active.
    if (NewQuestManager* manager = NewQuestManager::Instance.Get()) {
        std::string id = TrackedNewQuestID();
        if (!id.empty() && !manager->IsQuestActive(id)) {
            // Both copies have to go: with the store alone cleared, TrackedNewQuestID would still
            // return the journal's id.
            engine::PlainStore::SetString("TrackedNewQuestID", "");
            if (GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get())
                journal->trackedNewQuestID.clear();
        }
    }
    BindLazily();

    // Unscaled time lets the texts run out during a pause or slow motion, while the tick's timer
    // below uses scaled time and stops with the game.
    const float dt = engine::Time::unscaledDeltaTime;
    if (dusmanKesildiGosterilsinMi) {
        sayacDusmanKesildi += dt;
        if (sayacDusmanKesildi > 5.f) {
            ShowText(HudText(&InterfaceRealm::DusmanKesildiText), false);
            dusmanKesildiGosterilsinMi = false;
            sayacDusmanKesildi = 0.f;
        }
    }
    if (gorevAlindiYazisiGosteriliyorMu) {
        sayacGorevAlindiYazisi += dt;
        if (sayacGorevAlindiYazisi > 3.f) {
            ShowText(HudText(&InterfaceRealm::gorevAlindiYazisiText), false);
            gorevAlindiYazisiGosteriliyorMu = false;
            sayacGorevAlindiYazisi = 0.f;
        }
    }
    if (gorevAlindiYazisiGosterilsinMi) {
        DTOGorev row = EntityGorev::OkuGorevGorevIDIle(alinanGorevIDsi);
        gorevAlindiYazisiGosterilsinMi = false;
        ShowQuestTakenText(row.GorevAdi);
        SyncObjectiveMarkerPosition(row);
        StartCoroutine(YeniGorevOdaklanKamera());
        TriggerQuestIndicatorBlink();
    }
    if (!alinanYeniGorevIDsi.empty()) {
        if (NewQuestManager* manager = NewQuestManager::Instance.Get())
            if (QuestDefinitionPtr def = manager->GetQuestByID(alinanYeniGorevIDsi)) {
                ShowQuestTakenText(VyLocalization::Get(def->Title));
                StartCoroutine(YeniGorevOdaklanKamera());
                TriggerQuestIndicatorBlink();
            }
        // Cleared even when no manager or definition is found, so an unknown id is dropped and not
        // looked up again in the next frame.
        alinanYeniGorevIDsi.clear();
        _updateTimer = UPDATE_INTERVAL;  // the tick runs in this same frame
    }

    // The optional fade of the completion text.
    if (gorevTamamlandiSilinsinMi)
        if (engine::Text* done = HudText(&InterfaceRealm::gorevTamamlandiYazisi)) {
            // A loss of 0.25 per second takes full opacity to nothing in about 4 s. The alpha then
            // goes back to 1, so that the next showing of the text is opaque.
            if (done->color.a > 0.f) done->color.a -= 0.25f * dt;
            if (done->color.a < 0.f) {
                done->color.a = 1.f;
                ShowText(done, false);
                gorevTamamlandiSilinsinMi = false;
            }
        }

    _updateTimer += engine::Time::deltaTime;
    if (_updateTimer < UPDATE_INTERVAL) return;
    // Reset to 0 and not reduced by the interval, so a long frame gives one tick and not several
    // to catch up.
    _updateTimer = 0.f;
    Tick();
}

// ---------------------------------------------------------------- the tick

void OyuncuGorevKontrol::Tick() {
    const engine::Vector3 me = transform().position();
    // Height is ignored here, so a giver on a slope is judged by ground distance alone. The goto
    // check further down measures in all three dimensions.
    auto horizontal = [&](engine::Object* o) {
        engine::Vector3 d = o->transform().position() - me;
        d.y = 0.f;
        return glm::length(d);
    };
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    // Walking out of range hides the button and drops the target, after which
    // BtnNpcEtkilesim_OnClick has nothing to open.
    if (engine::Object* npc = EtkilesimdekiNPC.Get()) {
        auto* giver = npc->GetComponent<GorevVerenManager>();
        if (giver && horizontal(npc) > giver->etkilesimIcinGerekenMesafe) {
            if (hud && hud->InteractButton && hud->InteractButton->activeSelf()) hud->HideInteractButton();
            EtkilesimdekiNPC = {};
        }
    }
    if (engine::Object* companion = EtkilesimdekiYoldas.Get()) {
        auto* yoldas = companion->GetComponent<Yoldas>();
        if (yoldas && horizontal(companion) > yoldas->etkilesimMesafesi) {
            if (hud && hud->InteractButton && hud->InteractButton->activeSelf()) hud->HideInteractButton();
            EtkilesimdekiYoldas = {};
        }
    }

    // 2. Guidance for the quests in progress, or for the next one to take.
    if (!yardimciListOkuInProgress.empty())
        GuideInProgress();
    else
        GuideNextAvailableLegacy();

    // Read again after the guidance, so the field follows the stored id wherever that was changed.
    trackedQuestID = StoredTrackedQuestID();
    // The request flag stays up until the routine ends, so without the second test another routine
    // would start while the window is open.
    if (cacheGuncelleCoroutineCalissinMi && !cachelerGuncellensinMi) StartCoroutine(CacheGuncelleme());
    if (gorevTamamlandiYazCrCalissinMi) StartCoroutine(GorevTamamlandiYaz());

    const bool openWorld = InOpenWorld();
    const std::string newTracked = TrackedNewQuestID();
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    // A tracked newer quest owns the HUD texts in this tick: WriteTrackedHudTexts is skipped and
    // GuideNewerQuest runs after the walk. Table quests can still be completed meanwhile.
    const bool newerTracked = !newTracked.empty() && manager && manager->IsQuestActive(newTracked);
    for (i = 0; i < static_cast<int>(yardimciListOkuInProgress.size()); ++i) {
        // The row is copied because TamamlaGorev reloads the list during this walk, which would
        // leave a reference dangling. The bound is read anew on each pass for the same reason: if
        // a list holding quest 4 becomes one holding quest 5, the index moves on to 1, the walk
        // ends, and quest 5 is looked at in the next tick.
        const DTOGorev row = yardimciListOkuInProgress[static_cast<size_t>(i)];
        gorevAdi = row.GorevAdi;
        if (!newerTracked) WriteTrackedHudTexts(row);
        if (row.GorevTipi == "goto") {
            splitString = engine::Format::Split(row.GorevParametresi1, '|');
            // Absent parts are padded with empty text, which parses to 0, so "12|0" gives the
            // point (12, 0, 0) and the indexing stays in range.
            splitString.resize(std::max<size_t>(splitString.size(), 3));
            gorevKonumu = {ParseFloatSafe(splitString[0]), ParseFloatSafe(splitString[1]),
                           ParseFloatSafe(splitString[2])};
            if (!openWorld) continue;
            // The beacon belongs 10 above the target, so (12, 0, 5) puts it at (12, 10, 5). Any
            // other position means that it was parked or the target changed, and the marker is
            // shown again.
            if (GameManager* hub = GameManager::Instance.Get(); hub && hub->HolyShine)
                if (hub->HolyShine->transform().position() != gorevKonumu + engine::Vector3(0.f, 10.f, 0.f))
                    ShowBeaconMarker(true);
            // The player has to be strictly nearer than the radius in parameter 2. An empty or
            // malformed radius parses to 0, which no distance can undercut.
            if (glm::length(me - gorevKonumu) < ParseFloatSafe(row.GorevParametresi2))
                TamamlaGorev(this, oyuncuUI.Get(), row);
        } else if (row.GorevTipi == "returnto") {
            if (NPCAdi != row.GorevParametresi1) NPCAdi = row.GorevParametresi1;
            if (openWorld)
                if (GameManager* hub = GameManager::Instance.Get(); hub && hub->HolyShine) {
                    std::vector<std::string> p = engine::Format::Split(row.GorevParametresi2, '|');
                    p.resize(std::max<size_t>(p.size(), 3));
                    engine::Vector3 point{ParseFloatSafe(p[0]), ParseFloatSafe(p[1]), ParseFloatSafe(p[2])};
                    if (hub->HolyShine->transform().position() != point + engine::Vector3(0.f, 10.f, 0.f))
                        ShowBeaconMarker(true);
                }
            // A returnto quest is finished by a matching id and not by distance. TamamlaGorev
            // resets that id on success alone, so a failed completion is tried again in the next
            // tick.
            if (row.GorevID == tamamlanilacakReturntoGorevIDsi) TamamlaGorev(this, oyuncuUI.Get(), row);
        }
    }

    // 6. The newer quests' guidance after the walk.
    if (newerTracked)
        GuideNewerQuest(newTracked);
    else if (yardimciListOkuInProgress.empty() && (!_nextAvailableGorev || _nextAvailableGorev->GorevID == 0))
        GuideNextAvailableNewer();
}

// ---------------------------------------------------------------- completion

bool OyuncuGorevKontrol::TamamlaGorev(OyuncuGorevKontrol* kontrol, OyuncuUI* stats, const DTOGorev& row,
                                      const std::string& progress, std::string* failure) {
    // byTick marks the two types that Tick completes itself. kontrol may be null: the reward, the
    // stored id and the journal are still handled, while the sound, the cached lists and the
    // camera are skipped.
    const bool byTick = row.GorevTipi == "goto" || row.GorevTipi == "returnto";
    const bool returnto = row.GorevTipi == "returnto";
    GameManager* hub = GameManager::Instance.Get();

    // The reward: paid only for a flag of exactly "1"; a tick's completion spends a doubling.
    std::vector<std::string> reward = engine::Format::Split(row.GorevTamamlandiMesaj, '|');
    // The message is read as flag, gold and experience: "1|50|20" pays 50 and 20, "0|50|20" pays
    // nothing, and absent parts count as 0.
    reward.resize(std::max<size_t>(reward.size(), 3));
    const bool paid = reward[0] == "1";
    int gold = paid ? ParseIntSafe(reward[1]) : 0;
    int experience = paid ? ParseIntSafe(reward[2]) : 0;
    const bool doubled = paid && byTick && hub && hub->GorevOduluIkiKatinaCikarildiMi;
    // The amounts are doubled before they go to QuestCompletion::Complete, so 50 and 20 become 100
    // and 40. The doubling is spent after that call has succeeded, so a failure does not use it
    // up.
    if (doubled) {
        gold *= 2;
        experience *= 2;
    }
    if (!stats && kontrol) stats = kontrol->oyuncuUI.Get();

    // The state, the chain's next quest and the reward become durable together, or not at all.
    bool stepClosed = false;
    std::string error;
    // On failure nothing below runs: no sound, counter, banner or change of tracking. The reason
    // goes to the caller's string when one is given, and to the log otherwise.
    if (!QuestCompletion::Complete(row, progress, gold, experience, stats, stepClosed, error)) {
        if (failure)
            *failure = error;
        else
            engine::Log::Error(
                fmt::format("[OyuncuGorevKontrol] Quest {} could not be completed: {}", row.GorevID, error));
        return false;
    }

    // 1. The sound, on the audio source of the player's second child.
    if (kontrol && !kontrol->sfxButonlar.empty() && kontrol->sfxButonlar[0] && kontrol->transform().childCount() > 1)
        if (auto* source = kontrol->transform().GetChild(1)->gameObject()->GetComponent<engine::AudioSource>())
            source->PlayOneShot(kontrol->sfxButonlar[0]);

    if (byTick && hub) {
        hub->ArdArdaTamamlananGorevSayisi += 1;
        engine::PlainStore::SetInt("ArdArdaTamamlananGorevSayisi", hub->ArdArdaTamamlananGorevSayisi);
    }
    // The count rises on a returnto alone, so a goto or a gathering on the way to it adds nothing.
    if (returnto && kontrol) kontrol->CountCompletedQuest();

    combat_hooks::ShowQuestCompleteBanner(VyLocalization::Get("GorevTamamlandi") + "\n" + row.GorevAdi);
    // A gathering's completion sends no analytics event.
    if (row.GorevTipi != "collect")
        AnalyticsManager::LogEventWithParams(
            "quest_completed", {{"quest_id", static_cast<int64_t>(row.GorevID)}, {"quest_name", row.GorevAdi}});
    if (doubled) hub->SpendDoubledQuestReward();
    if (!byTick && hub) hub->KontrolEtDoubleQuestRewardCiksinMi();
    if (paid) combat_hooks::OnQuestComplete(row.GorevAdi, gold, experience);
    if (kontrol) {
        // A tick's completion starts the text at once. The other types raise the flag, and the
        // next Tick starts the routine.
        if (byTick)
            kontrol->StartCoroutine(kontrol->GorevTamamlandiYaz());
        else
            kontrol->gorevTamamlandiYazCrCalissinMi = true;
    }

    // 8. Tracking follows the chain.
    if (kontrol) {
        kontrol->ChainAdvance(row, stepClosed, returnto);
    } else {
        // Without the player's component the store and the journal still follow the chain.
        int tracked = row.GorevID + 1;
        // Within a step the sub-quests are taken to have consecutive ids, so 12 leads to 13. A
        // closed step falls back to the first quest in progress, or to 0 when there is none.
        if (stepClosed) {
            std::vector<DTOGorev> inProgress = EntityGorev::OkuInProgressGorevler();
            tracked = inProgress.empty() ? 0 : inProgress.front().GorevID;
            if (inProgress.empty()) combat_hooks::ClearQuestWindow();
        }
        if (GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get())
            journal->trackedQuestID = tracked;
        if (const char* key = TrackedKeyOf(EntityGorev::GetActiveRealmName()); *key)
            engine::PlainStore::SetInt(key, tracked);
    }

    // 9. The caches and the target follow.
    if (kontrol) {
        // The row is read by the stored id, which ChainAdvance has just changed, so the marker
        // follows the next quest and not the completed one.
        kontrol->yardimciListOkuGorevGorevIDIle = EntityGorev::OkuGorevGorevIDIle(kontrol->StoredTrackedQuestID());
        kontrol->OpenRefreshWindowUnlessOpen();
        kontrol->SyncObjectiveMarkerPosition(kontrol->yardimciListOkuGorevGorevIDIle);
        // The camera has to take the beacon's position here, because the parking below moves it
        // away.
        if (hub && hub->HolyShine) kontrol->FocusCameraOnObjective(hub->HolyShine->transform().position());
        kontrol->ReloadInProgress();
        kontrol->yardimciListOkuGorevGorevIDIle = EntityGorev::OkuGorevGorevIDIle(kontrol->StoredTrackedQuestID());
        kontrol->OpenRefreshWindowUnlessOpen();
    }

    // 10. The beacon is parked until the next tick's guidance places it again.
    if (engine::Object* beacon = hub ? hub->HolyShine.Get() : nullptr) {
        if (auto* m = beacon->GetComponentInChildren<MapMarker2>(true)) m->markerGizlensinMi = true;
        // After a returnto the beacon goes 1000 up from where it stands, otherwise to a fixed
        // place. Being off its target is what makes the position test in Tick show it again.
        if (returnto)
            beacon->transform().SetPosition(beacon->transform().position() + engine::Vector3(0.f, 1000.f, 0.f));
        else
            beacon->transform().SetPosition(kParkedBeacon);
    }
    if (returnto && kontrol) kontrol->tamamlanilacakReturntoGorevIDsi = 0;
    return true;
}

// stepClosed tells whether the completed row ended its step. If so, tracking goes to the first
// quest still in progress, or to 0 with the title, description and quest window emptied. If not,
// it moves to the id after the row's.
void OyuncuGorevKontrol::ChainAdvance(const DTOGorev& row, bool stepClosed, bool returnto) {
    GameManager* hub = GameManager::Instance.Get();
    if (stepClosed) {
        // The next step's first sub-quest waits at its giver; the dialogue shows it at once.
        if (returnto)
            if (engine::Object* giver = suAnSeciliGorevVeren.Get())
                if (auto* manager = giver->GetComponent<GorevVerenManager>()) {
                    manager->SilGorevAciklamaButonlar();
                    manager->DinamikButonOlustur();
                }
        // Reloaded before the choice below, since the cached list dates from before the
        // completion.
        ReloadInProgress();
        if (!yardimciListOkuInProgress.empty()) {
            SetTrackedQuest(yardimciListOkuInProgress.front().GorevID);
            SetArrow(true, 0, -1, false);
        } else {
            SetTitle("");
            SetDescription("");
            combat_hooks::ClearQuestWindow();
            SetTrackedQuest(0);
            SetArrow(false, 0, -1, false);
        }
    } else {
        // The step's next sub-quest went in progress with the completion.
        SetTrackedQuest(row.GorevID + 1);
        SetArrow(true, 0, -1, false);
        ReloadInProgress();
    }
    (void)hub;
}

// The count rises by one per call and is tested by equality, so a milestone is met once. At 10
// both the review request and an achievement level come up, at 20 the review request alone, and at
// 25 the level alone.
void OyuncuGorevKontrol::CountCompletedQuest() {
    tamamlananGorevSayisi += 1;
    engine::ProgressStore::SetInt("TamamlananGorevSayisi", tamamlananGorevSayisi);
    if (tamamlananGorevSayisi >= 1 && tamamlananGorevSayisi % 10 == 0) pendingInAppReview = true;
    const int n = tamamlananGorevSayisi;
    if (n == 5 || n == 10 || n == 25 || n == 50 || n == 100)
        if (AchievementsManager* achievements = AchievementsManager::Find()) {
            achievements->gorevAchiSeviyesi += 1;
            engine::ProgressStore::SetInt("GorevAchiSeviyesi", achievements->gorevAchiSeviyesi);
            ShowAchievementToast(0, VyLocalization::Get("DefeatAchiIsimGorev"));
        }
}

// Any realm other than 1 is treated as the second. Once both flags are 1, the stalled-chain
// routine skips its check.
void OyuncuGorevKontrol::CompleteMainStory(int realm) {
    if (realm == 1) {
        anaGorevTamamlandiMi = 1;
        engine::PlainStore::SetInt("AnaGorevTamamlandiMi", 1);
        ShowAchievementToast(-1, "");
    } else {
        anaGorevTamamlandiMi_2 = 1;
        engine::PlainStore::SetInt("AnaGorevTamamlandiMi_2", 1);
        engine::Log::Info("Realm2 ana görev tamamlandı");
    }
}

// ---------------------------------------------------------------- routines

engine::Routine OyuncuGorevKontrol::CacheGuncelleme() {
    // The window stays open for a wait of one frame's length, and the counter rises once per
    // window. Both flags fall together at the end, which lets Tick start the next one on a new
    // request.
    cachelerGuncellensinMi = true;
    ++cacheGuncellemeSayaci;
    co_await engine::WaitForSeconds(engine::Time::deltaTime);
    cachelerGuncellensinMi = false;
    cacheGuncelleCoroutineCalissinMi = false;
}

engine::Routine OyuncuGorevKontrol::GorevTamamlandiYaz() {
    // Cleared first, or Tick would start another copy at each interval while this one waits. The 5
    // s are real time, so a paused game does not keep the text up.
    gorevTamamlandiYazCrCalissinMi = false;
    ShowText(HudText(&InterfaceRealm::gorevTamamlandiYazisi), true);
    co_await engine::WaitForSecondsRealtime(5.f);
    ShowText(HudText(&InterfaceRealm::gorevTamamlandiYazisi), false);
}

// The loop has no exit of its own; it skips a round while the database is not ready or both main
// stories are done. After a reported repair it reloads the cached list and moves the marker to the
// first quest in progress.
engine::Routine OyuncuGorevKontrol::AltGorevTikaniklikKontrolcusu() {
    for (;;) {
        co_await engine::WaitForSeconds(5.f);
        if (!VeritabaniOnyukleyici::isDatabaseReady || (anaGorevTamamlandiMi == 1 && anaGorevTamamlandiMi_2 == 1))
            continue;
        bool repaired = false;
        // An exception is logged and counts as no repair, so one failed check does not end the
        // loop.
        try {
            repaired = EntityGorev::KontrolEtVeDuzeltAltGorevTikanikligi();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[OyuncuGorevKontrol] The stalled-chain check failed: ") + e.what());
        }
        if (!repaired) continue;
        OpenRefreshWindowUnlessOpen();
        ReloadInProgress();
        if (yardimciListOkuInProgress.empty()) continue;
        trackedQuestID = yardimciListOkuInProgress.front().GorevID;
        if (GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get())
            journal->trackedQuestID = trackedQuestID;
        yardimciListOkuGorevGorevIDIle = EntityGorev::OkuGorevGorevIDIle(trackedQuestID);
        SyncObjectiveMarkerPosition(yardimciListOkuGorevGorevIDIle);
    }
}

// Opens the quest screen of the NPC in range. With no NPC, or one without a GorevVerenManager, the
// click does nothing.
void OyuncuGorevKontrol::BtnNpcEtkilesim_OnClick() {
    if (engine::Object* npc = EtkilesimdekiNPC.Get())
        if (auto* giver = npc->GetComponent<GorevVerenManager>()) giver->GorevEkraniniAcNpcnin();
}
