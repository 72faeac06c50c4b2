/*
 * Builds the journal page from the quests in progress when it opens, and keeps the tracked quest
 * of each system in memory and in the plain store. Opening stops time and creates the rows;
 * clicking a row goes through ChooseRow, which shows its text and highlights it, and leaves its id
 * in one of two selection fields. The track button reads those fields and, for a table quest, can
 * also move the beacon. Closing destroys the rows, which has to happen before the next opening
 * because building only adds. Separately, a coroutine reloads the tracked ids at start and after
 * each scene load.
 */
#include "game/QuestSystem/GorevGunlukEkraniKontrol.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/GorevBilgileri.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/cloud/InAppReviewManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/YardimciOperasyonlar.h"

ENGINE_REGISTER(GorevGunlukEkraniKontrol) {
    t.Field("Oyuncu", &GorevGunlukEkraniKontrol::Oyuncu)
        .Field("GorevGunlukPanel", &GorevGunlukEkraniKontrol::GorevGunlukPanel)
        .Field("GamePanel", &GorevGunlukEkraniKontrol::GamePanel)
        .Field("GorevAciklamaButon", &GorevGunlukEkraniKontrol::GorevAciklamaButon)
        .Field("sfxButonlar", &GorevGunlukEkraniKontrol::sfxButonlar)
        .Field("TrackEdemezsinUyariText", &GorevGunlukEkraniKontrol::TrackEdemezsinUyariText)
        .Field("trackedQuestID", &GorevGunlukEkraniKontrol::trackedQuestID)
        .Method("GorevPanelButonu_OnClick", &GorevGunlukEkraniKontrol::GorevPanelButonu_OnClick)
        .Method("BtnGorevGunluktenGamePanele_OnClick", &GorevGunlukEkraniKontrol::BtnGorevGunluktenGamePanele_OnClick)
        .Method("TrackQuestButton_OnClick", &GorevGunlukEkraniKontrol::TrackQuestButton_OnClick);
}

namespace {

const char* kRowTag = "GorevAciklamaButon";

}  // namespace

// Returns a string literal, never null, so callers test its first character before touching the
// store.
const char* GorevGunlukEkraniKontrol::TrackedKeyOf(const std::string& realm) {
    if (realm == "Realm1") return "TrackedQuestID";
    if (realm == "Realm2") return "TrackedQuestID_2";
    return "";
}

void GorevGunlukEkraniKontrol::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
}

void GorevGunlukEkraniKontrol::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void GorevGunlukEkraniKontrol::Start() { StartCoroutine(Baslangic()); }

void GorevGunlukEkraniKontrol::OnEnable() {
    _sceneListener = engine::SceneManager::sceneLoaded.Add(this, &GorevGunlukEkraniKontrol::OnSceneLoaded);
}

void GorevGunlukEkraniKontrol::OnDisable() { engine::SceneManager::sceneLoaded.Remove(_sceneListener); }

// The journal lives with the HUD across scene loads: each realm's tracked quest is read again.
void GorevGunlukEkraniKontrol::OnSceneLoaded(const engine::Scene&, engine::LoadSceneMode) {
    StartCoroutine(Baslangic());
}

engine::Routine GorevGunlukEkraniKontrol::Baslangic() {
    // The quest table can't be read before the database is ready, and a scene load may come
    // earlier than that.
    co_await engine::WaitUntil([] { return VeritabaniOnyukleyici::isDatabaseReady; });
    sahneAdi = EntityGorev::GetActiveRealmName();
    const char* key = TrackedKeyOf(sahneAdi);
    std::vector<DTOGorev> inProgress = EntityGorev::OkuInProgressGorevler();
    // The first quest in progress replaces the stored id and is read back below. The older stored
    // id counts only when nothing is in progress, and 1 when nothing was ever stored.
    if (!inProgress.empty() && *key) engine::PlainStore::SetInt(key, inProgress.front().GorevID);
    if (*key) trackedQuestID = engine::PlainStore::GetInt(key, 1);
    // This key is shared by both realms, unlike the table quest's.
    trackedNewQuestID = engine::PlainStore::GetString("TrackedNewQuestID", "");
}

// Stays silent when the source, the slot or the clip is missing. A negative index isn't checked;
// the calls here pass 0 or 1.
void GorevGunlukEkraniKontrol::PlayClip(int index) {
    auto* source = GetComponent<engine::AudioSource>();
    if (source && index < static_cast<int>(sfxButonlar.size()) && sfxButonlar[static_cast<size_t>(index)])
        source->PlayOneShot(sfxButonlar[static_cast<size_t>(index)]);
}

engine::Transform* GorevGunlukEkraniKontrol::RowContainer() const {
    engine::Object* panel = GorevGunlukPanel.Get();
    return panel && panel->transform().childCount() > 2 ? panel->transform().GetChild(2) : nullptr;
}

void GorevGunlukEkraniKontrol::GorevPanelButonu_OnClick() {
    PlayClip(1);
    YardimciOperasyonlar::GetirGoturUI(GorevGunlukPanel.Get(), GamePanel.Get());
    gorevGunlukPaneliAcikMi = true;
    // Everything that runs on scaled time stands still until the closing button sets the scale
    // back.
    engine::Time::timeScale = 0.f;
    DinamikButonOlustur();
}

// Only adds rows: a second call without SilGorevAciklamaButonlar in between would list the quests
// twice.
void GorevGunlukEkraniKontrol::DinamikButonOlustur() {
    yardimciListOkuInProgressGorevler = EntityGorev::OkuInProgressGorevler();
    const int n = static_cast<int>(yardimciListOkuInProgressGorevler.size());
    // Centres the table's rows around 0 at a spacing of 50. With three quests top is 50 and the
    // rows sit at 50, 0 and -50; the newer quests aren't counted in n and carry on below, the
    // first at -100.
    const float top = n > 0 ? (n - 1) * 50.f * 0.5f : 0.f;
    engine::Transform* container = RowContainer();
    engine::Ref<GorevGunlukEkraniKontrol> self(this);
    int k = 0;
    // Makes one titled row, or returns null without a container or template. k advances only for a
    // row that was made, so a failure leaves no gap in the column.
    auto make = [&](const std::string& title) -> engine::Object* {
        if (!container || !GorevAciklamaButon.valid()) return nullptr;
        engine::Object* row = engine::Instantiate(GorevAciklamaButon, container);
        if (!row) return nullptr;
        // ChooseRow and SilGorevAciklamaButonlar find the rows again by this tag.
        row->tag = kRowTag;
        row->transform().SetLocalScale(engine::Vector3(1.f));
        row->transform().SetLocalPosition({0.f, top - 50.f * static_cast<float>(k), 0.f});
        ++k;
        if (row->transform().childCount() > 1)
            if (auto* text = row->transform().GetChild(1)->gameObject()->GetComponent<engine::Text>())
                text->text = title;
        // The image is the selection highlight: off at first, switched on by ChooseRow.
        if (auto* image = row->GetComponent<engine::Image>()) image->SetEnabled(false);
        return row;
    };
    for (const DTOGorev& q : yardimciListOkuInProgressGorevler) {
        // Quest 1 has a fixed localised text; the others take theirs from a row looked up by chain
        // id and place in the chain.
        const std::string description =
            q.GorevID == 1
                ? VyLocalization::Get("BaşlangicGorevVerenAciklama")
                : EntityGorev::OkuInProgressGorevlerZincirinIlki(q.ZincirID, q.ZincirSiraID).GorevVerenAciklama;
        engine::Object* row = make(q.GorevAdi);
        if (!row) continue;
        if (auto* info = row->GetComponent<GorevBilgileri>()) info->gorevId = q.GorevID;
        // The listener holds a Ref instead of a bare pointer, so a click after the journal is gone
        // does nothing. It copies the id and texts because the list behind q is refilled at the
        // next opening.
        if (auto* button = row->GetComponent<engine::Button>())
            button->onClick.AddListener(
                [self, id = q.GorevID, name = q.GorevAdi, description] {
                    if (GorevGunlukEkraniKontrol* j = self.Get()) j->gorevAciklamaButon_onClick(id, name, description);
                },
                row);
    }
    engine::Text* descriptionText = nullptr;
    if (engine::Object* panel = GorevGunlukPanel.Get(); panel && panel->transform().childCount() > 1)
        if (engine::Transform* holder = panel->transform().GetChild(1); holder->childCount() > 0)
            descriptionText = holder->GetChild(0)->gameObject()->GetComponent<engine::Text>();
    // Decided on the table's quests alone, so the message is already in place if there is no
    // manager and the method returns just below. Active newer quests clear it at the end.
    if (descriptionText) descriptionText->text = n > 0 ? "" : VyLocalization::Get("DevamEtmekteOlanGorevYok");

    NewQuestManager* manager = NewQuestManager::Instance.Get();
    if (!manager) return;
    std::vector<QuestSaveData> active = manager->GetActiveQuests();
    for (const QuestSaveData& q : active) {
        QuestDefinitionPtr def = manager->GetQuestByID(q.QuestID);
        if (!def) continue;
        const std::string title = VyLocalization::Get(def->Title);
        // A snapshot: the click shows this copy, so later progress appears only once the rows are
        // built again.
        const std::string description = manager->GetQuestProgressString(q.QuestID);
        engine::Object* row = make(title);
        if (!row) continue;
        if (auto* info = row->GetComponent<GorevBilgileri>()) {
            // Keeps the row from being highlighted when ChooseRow matches table quests by their
            // positive ids.
            info->gorevId = -1;
            info->yeniGorevId = q.QuestID;
        }
        engine::Ref<engine::Object> rowRef(row);
        if (auto* button = row->GetComponent<engine::Button>())
            button->onClick.AddListener(
                [self, id = q.QuestID, title, description, rowRef] {
                    if (GorevGunlukEkraniKontrol* j = self.Get())
                        j->yeniGorevAciklamaButon_onClick(id, title, description, rowRef.Get());
                },
                row);
    }
    if (!active.empty() && descriptionText) descriptionText->text = "";
}

// A null newerRow means a table quest, highlighted by gorevID; otherwise the clicked object itself
// is matched and gorevID is ignored.
void GorevGunlukEkraniKontrol::ChooseRow(const std::string& description, int gorevID, engine::Object* newerRow) {
    if (GetComponent<engine::AudioSource>() && sfxButonlar.size() >= 2) PlayClip(1);
    if (engine::Object* panel = GorevGunlukPanel.Get(); panel && panel->transform().childCount() > 1)
        if (engine::Transform* holder = panel->transform().GetChild(1); holder->childCount() > 0)
            if (auto* text = holder->GetChild(0)->gameObject()->GetComponent<engine::Text>()) text->text = description;
    GorevAciklamaButonlar.clear();
    for (engine::Object* row : engine::Runtime::Get().FindGameObjectsWithTag(kRowTag)) {
        GorevAciklamaButonlar.emplace_back(row);
        auto* image = row->GetComponent<engine::Image>();
        auto* info = row->GetComponent<GorevBilgileri>();
        if (!image) continue;
        // Every row is set, not just the chosen one, which also switches off the previous
        // highlight.
        image->SetEnabled(newerRow ? row == newerRow : (info && info->gorevId == gorevID));
    }
}

void GorevGunlukEkraniKontrol::gorevAciklamaButon_onClick(int gorevID, const std::string&,
                                                          const std::string& gorevGunlukAciklama) {
    ChooseRow(gorevGunlukAciklama, gorevID, nullptr);
    seciliGorevID = gorevID;
    // TrackQuestButton_OnClick looks at the newer id first, so a leftover here would be tracked in
    // place of this row.
    seciliYeniGorevID.clear();
}

void GorevGunlukEkraniKontrol::yeniGorevAciklamaButon_onClick(const std::string& questID, const std::string&,
                                                              const std::string& gorevGunlukAciklama,
                                                              engine::Object* clickedButton) {
    ChooseRow(gorevGunlukAciklama, 0, clickedButton);
    seciliYeniGorevID = questID;
    seciliGorevID = 0;
}

void GorevGunlukEkraniKontrol::TrackQuestButton_OnClick() {
    PlayClip(1);
    GameManager* hub = GameManager::Instance.Get();
    // Switches only the arrow's renderer, so its object and components stay active.
    auto arrow = [&](bool on) {
        if (hub && hub->GorevOkuHakiki)
            if (auto* r = hub->GorevOkuHakiki->GetComponent<engine::MeshRenderer>()) r->SetEnabled(on);
    };
    // A newer quest is tracked without a state check and leaves the beacon where it is.
    if (!seciliYeniGorevID.empty()) {
        trackedQuestID = 0;  // in memory only: the stored id of the table stays
        trackedNewQuestID = seciliYeniGorevID;
        engine::PlainStore::SetString("TrackedNewQuestID", trackedNewQuestID);
        arrow(false);
        return;
    }
    if (seciliGorevID == 0) return;
    DTOGorev row = EntityGorev::OkuGorevGorevIDIle(seciliGorevID);
    // Only a row in state "3" can be tracked. Any other state leaves the tracking untouched and
    // shows the warning, unless it is still up from an earlier click.
    if (row.GorevDurum != "3") {
        if (engine::Text* warning = TrackEdemezsinUyariText.Get(); warning && !warning->enabled())
            StartCoroutine(TrackEdemezsin());
        return;
    }
    // The newer quest is dropped in memory and in the store, or Baslangic would bring it back at
    // the next scene load.
    trackedNewQuestID.clear();
    engine::PlainStore::SetString("TrackedNewQuestID", "");
    engine::Object* player = Oyuncu ? Oyuncu.Get() : (hub ? hub->oyuncu.Get() : nullptr);
    // The player's quest component keeps its own copy of the tracked row, so it is replaced
    // together with the id.
    if (auto* quests = player ? player->GetComponent<OyuncuGorevKontrol>() : nullptr)
        quests->yardimciListOkuGorevGorevIDIle = row;
    trackedQuestID = seciliGorevID;
    if (const char* key = TrackedKeyOf(sahneAdi); *key) engine::PlainStore::SetInt(key, trackedQuestID);
    arrow(true);
    gorevTipi = row.GorevTipi;
    // Index of the x coordinate among the '|' parts. A collect quest has two other parts before
    // its coordinates, so it starts at 2.
    size_t first = 0;
    std::string source;
    if (gorevTipi == "goto")
        source = row.GorevParametresi1;
    else if (gorevTipi == "returnto")
        source = row.GorevParametresi2;
    else if (gorevTipi == "collect")
        source = row.GorevParametresi1, first = 2;
    else
        return;  // a defeat quest's beacon stays where it is
    splitString = engine::Format::Split(source, '|');
    // Pads a short parameter with empty strings so the three reads below stay in range. For a goto
    // quest "12|0|-40" gives (12, 0, -40) and the beacon goes to (12, 10, -40); for a collect
    // quest the same numbers are parts 2 to 4.
    splitString.resize(std::max(splitString.size(), first + 3));
    engine::Vector3 p{OyuncuGorevKontrol::ParseFloatSafe(splitString[first]),
                      OyuncuGorevKontrol::ParseFloatSafe(splitString[first + 1]),
                      OyuncuGorevKontrol::ParseFloatSafe(splitString[first + 2])};
    if (hub && hub->HolyShine) hub->HolyShine->transform().SetPosition(p + engine::Vector3(0.f, 10.f, 0.f));
}

// The tag alone isn't enough: a row must also be named as a clone and lie under the container, so
// other objects with the tag survive. Without a container nothing is destroyed.
void GorevGunlukEkraniKontrol::SilGorevAciklamaButonlar() {
    engine::Transform* container = RowContainer();
    for (engine::Object* row : engine::Runtime::Get().FindGameObjectsWithTag(kRowTag))
        if (row->name.find("Clone") != std::string::npos && container && row->transform().IsChildOf(container))
            engine::Destroy(row);
}

void GorevGunlukEkraniKontrol::BtnGorevGunluktenGamePanele_OnClick() {
    PlayClip(0);
    SilGorevAciklamaButonlar();
    YardimciOperasyonlar::GetirGoturUI(GamePanel.Get(), GorevGunlukPanel.Get());
    gorevGunlukPaneliAcikMi = false;
    // Set to 1 outright, whatever the scale was before the journal opened.
    engine::Time::timeScale = 1.f;
    seciliGorevID = 0;
    // Comes last, when the game panel and the time scale are already restored.
    CheckAndTriggerReview();
}

void GorevGunlukEkraniKontrol::CheckAndTriggerReview() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = Oyuncu ? Oyuncu.Get() : (hub ? hub->oyuncu.Get() : nullptr);
    auto* quests = player ? player->GetComponent<OyuncuGorevKontrol>() : nullptr;
    if (!quests || !quests->pendingInAppReview) return;
    // Spent before the manager is looked up, so one pending request leads to at most one prompt,
    // and to none if there is no manager.
    quests->pendingInAppReview = false;
    if (InAppReviewManager* review = InAppReviewManager::Instance.Get()) review->OyunuDegerlendirPenceresiGoster();
}

// Checks once a frame, so it ends on the first frame at or past the time; zero or less ends at
// once. A wait on scaled time would not end while the journal is open.
engine::Routine GorevGunlukEkraniKontrol::WaitForRealSeconds(float time) {
    const double start = engine::Time::realtimeSinceStartup;
    while (engine::Time::realtimeSinceStartup < start + time) co_await engine::NextFrame();
}

engine::Routine GorevGunlukEkraniKontrol::TrackEdemezsin() {
    engine::Text* warning = TrackEdemezsinUyariText.Get();
    if (!warning) co_return;
    // The enabled state doubles as the lock that TrackQuestButton_OnClick tests, so it is set
    // before the wait.
    warning->SetEnabled(true);
    warning->gameObject()->SetActive(true);
    warning->transform().SetAsLastSibling();
    co_await WaitForRealSeconds(1.5f);
    // Fetched again because the text may have been destroyed during the wait.
    if (engine::Text* w = TrackEdemezsinUyariText.Get()) w->SetEnabled(false);
}
