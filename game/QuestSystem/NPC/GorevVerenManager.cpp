/*
 * Runs a quest giver: its sign, its turning, the talk button and the dialogue. Quests come from
 * two sources, table rows read through EntityGorev and definitions held by NewQuestManager. Update
 * turns the giver each frame and calls Check at intervals, which keeps the lists, the sign and the
 * talk range current. GorevEkraniniAcNpcnin selects this giver and builds the list; a click there
 * stores the quest's id and shows its description, and BtnGorevAccept_OnClick passes the choice to
 * the matching source. The panels belong to the shared interface, so suAnSeciliGorevVeren on the
 * player tells which giver is being talked to.
 */
#include "game/QuestSystem/NPC/GorevVerenManager.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Stores.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextMesh.h"
#include "game/QuestSystem/CollectablesSpawnerController.h"
#include "game/QuestSystem/DefeatableSpawnerController.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/NPC/NPCIndicatorController.h"
#include "game/QuestSystem/GorevGunlukEkraniKontrol.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/cloud/InAppReviewManager.h"
#include "game/combat/SpawnerManager.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/YardimciOperasyonlar.h"
#include "game/world/MapMarker2.h"

ENGINE_REGISTER(GorevVerenManager) {
    t.Field("GorevGunlukPanelButonu", &GorevVerenManager::GorevGunlukPanelButonu)
        .Field("GorevAciklamaButon", &GorevVerenManager::GorevAciklamaButon)
        .Field("sfxButonlar", &GorevVerenManager::sfxButonlar)
        .Field("gorevVerenIsmi", &GorevVerenManager::gorevVerenIsmi)
        .Field("sabitMi", &GorevVerenManager::sabitMi)
        .Field("gorevVereneDonmeKonumu", &GorevVerenManager::gorevVereneDonmeKonumu)
        .Field("etkilesimIcinGerekenMesafe", &GorevVerenManager::etkilesimIcinGerekenMesafe)
        .Method("GorevEkraniniAcNpcnin", &GorevVerenManager::GorevEkraniniAcNpcnin)
        .Method("BtnGorevAccept_OnClick", &GorevVerenManager::BtnGorevAccept_OnClick)
        .Method("BtnGorevClose_OnClick", &GorevVerenManager::BtnGorevClose_OnClick)
        .Method("BtnGorevBackToMainMenu_OnClick", &GorevVerenManager::BtnGorevBackToMainMenu_OnClick);
}

namespace {

const char* kButtonTag = "GorevAciklamaButon";

// Child 0 of a giver carries the quest sign and child 1 its name, so the order of the children
// matters. A giver with fewer children yields null, which the callers test for.
engine::TextMesh* SignOf(const engine::Object* giver, int child) {
    const engine::Transform& t = giver->transform();
    return t.childCount() > child ? t.GetChild(child)->gameObject()->GetComponent<engine::TextMesh>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void GorevVerenManager::Awake() { _baslangicRotasyonu = transform().rotation(); }

void GorevVerenManager::Start() { Bind(); }

// Collects the scene references the dialogue works with. GorevEkraniniAcNpcnin calls it too when
// the dialogue is opened before Start has run, and a repeated call just looks everything up again.
void GorevVerenManager::Bind() {
    MainKamera = engine::Ref<engine::Object>(engine::Runtime::Get().FindWithTag("MainCamera"));
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        gamePanel = hud->GamePanel;
        gorevPanel = hud->GorevPanel;
        gorevVerenAciklamaMiniPanel = hud->GorevVerenAciklamaMiniPanel;
        // The dialogue's texts are found by name; the last match wins.
        for (engine::Text* text : hud->gameObject()->GetComponentsInChildren<engine::Text>(true)) {
            const std::string& n = text->gameObject()->name;
            engine::Ref<engine::Text> r(text);
            if (n == "GorevAcceptButonText" || n == "txtAcceptQuest") GorevAcceptButonText = r;
            if (n == "GorevOduluText" || n == "GorevOdulu") GorevOduluText = r;
            if (n == "RewardAltinMiktari" || n == "GorevOduluAltin" || n == "GorevAltinMiktari") RewardAltinMiktari = r;
            if (n == "RewardTecrubeMiktari" || n == "GorevTecrubeMiktari") RewardTecrubeMiktari = r;
            if (n == "GorevGunlukUyariText") GorevGunlukUyariText = r;
        }
    }
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu) {
        _oyuncu = hub->oyuncu;
        _oyuncuGorevKontrol = engine::Ref<OyuncuGorevKontrol>(hub->oyuncu->GetComponent<OyuncuGorevKontrol>());
    }
    if (engine::TextMesh* name = SignOf(gameObject(), 1)) name->text = VyLocalization::Get(gorevVerenIsmi);
    _bound = true;
}

// Height is ignored: a player 3 units to the side and 40 above is at distance 3. Without a player
// the result is infinity, so no test for nearness can pass.
float GorevVerenManager::HorizontalDistance() const {
    engine::Object* player = _oyuncu.Get();
    if (!player) return std::numeric_limits<float>::infinity();
    engine::Vector3 d = player->transform().position() - transform().position();
    d.y = 0.f;
    return glm::length(d);
}

// ---------------------------------------------------------------- every frame

void GorevVerenManager::Update() {
    // Bind may have run before the game manager had a player, so the lookup is repeated until both
    // references hold. Check does nothing until then.
    if (!_oyuncu || !_oyuncuGorevKontrol) {
        if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu) {
            _oyuncu = hub->oyuncu;
            _oyuncuGorevKontrol = engine::Ref<OyuncuGorevKontrol>(hub->oyuncu->GetComponent<OyuncuGorevKontrol>());
        }
    }
    // Check and GorevEkraniniAcNpcnin raise the flag, and this block turns the giver until it
    // arrives. The target is the player while in talk range and the starting rotation otherwise; a
    // giver with sabitMi set is not turned.
    if (oyuncuyaBaksinMi && !sabitMi) {
        engine::Quaternion target = _baslangicRotasyonu;
        if (_playerInRange && _oyuncu) {
            engine::Vector3 d = _oyuncu->transform().position() - transform().position();
            d.y = 0.f;
            // A player exactly above or below gives no horizontal direction, so the current
            // rotation becomes the target and the turn ends at once.
            target = glm::dot(d, d) > 0.f ? engine::Quat::LookRotation(d) : transform().rotation();
        }
        // Each frame covers a share of what is left of the turn: at 0.02 s that is 10 percent, and
        // from 0.2 s on the cap of 1 lands on the target directly.
        engine::Quaternion now =
            engine::Quat::Slerp(transform().rotation(), target, std::min(1.f, engine::Time::deltaTime * 5.f));
        transform().SetRotation(now);
        // A quaternion and its negative describe the same rotation, hence the absolute value.
        // Easing by shares gets close without quite arriving, so the last bit is snapped and the
        // flag cleared.
        const float dot = std::fabs(glm::dot(now, target));
        if (dot > 0.999999f || engine::Quat::Angle(now, target) < 0.1f) {
            transform().SetRotation(target);
            oyuncuyaBaksinMi = false;
        }
    }
    _updateTimer += engine::Time::deltaTime;
    if (_updateTimer < UPDATE_INTERVAL) return;
    _updateTimer = 0.f;
    Check();
}

// The object's name is the key for both lists, and NewQuestManager is asked with the same name.
// Renaming the object in the scene therefore changes which quests it finds.
void GorevVerenManager::LoadLists() {
    yardimciListNPCdenAlinabilirGorevler = EntityGorev::OkuNPCdenAlinabilirGorevler(gameObject()->name);
    yardimciListNPCyeTeslimEdilebilirGorevler = EntityGorev::OkuNPCyeTeslimEdilebilirGorevler(gameObject()->name);
}

// A hand-in from either source gives "?", even beside new offers; offers alone give "!", and
// nothing at all gives a single space. One newer offer together with one table hand-in, for
// example, has N and L true and shows "?". Table quests count from the lists last loaded, newer
// ones are asked for on the spot.
std::string GorevVerenManager::CurrentMark() const {
    const bool L = !yardimciListNPCyeTeslimEdilebilirGorevler.empty();
    const bool A = !yardimciListNPCdenAlinabilirGorevler.empty();
    if (NewQuestManager* manager = NewQuestManager::Instance.Get()) {
        const bool N = !manager->GetAvailableQuestsForNPC(gameObject()->name).empty();
        const bool T = !manager->GetReturnToQuestsForNPC(gameObject()->name).empty();
        if (N) return T || L ? "?" : "!";
        if (T) return "?";
    }
    if (A || L) return L ? "?" : "!";
    return " ";
}

// The steps depend on their order. Withdrawal comes before the return for distant players, so
// someone moved more than 50 units away between two checks still loses the talk button. The sign
// comes after the lists it is worked out from.
void GorevVerenManager::Check() {
    OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get();
    if (!_oyuncu || !quests) return;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    const float d = HorizontalDistance();
    const float R = etkilesimIcinGerekenMesafe;
    // True only when there is an interface, which lets step 1 use hud without testing it again.
    const bool buttonShown = hud && hud->InteractButton && hud->InteractButton->activeSelf();
    auto awayFromHome = [&] { return engine::Quat::Angle(transform().rotation(), _baslangicRotasyonu) > 0.1f; };

    // 1. Withdrawal.
    if (d > R + 2.f && buttonShown && quests->EtkilesimdekiNPC.Get() == gameObject()) {
        hud->HideInteractButton();
        quests->EtkilesimdekiNPC = {};
        if (!sabitMi && awayFromHome()) oyuncuyaBaksinMi = true;
    }
    // 2. Far away the giver sleeps; its sign keeps its last text.
    if (d > 50.f) {
        // Clearing the flag makes step 3 load the lists again once the player is back within 50
        // units, because refresh windows are not looked at while the giver sleeps.
        scriptAktifMi = false;
        return;
    }
    // 3. Activation, and the lists reread in every refresh window.
    // A window is open for one frame and this check runs every 0.25 s: a window missed since the
    // last check counts as well.
    const bool refreshed = quests->cachelerGuncellensinMi || quests->cacheGuncellemeSayaci != _seenRefresh;
    // Storing the counter before the return below loses nothing, as the first activation loads the
    // lists whatever refreshed says.
    _seenRefresh = quests->cacheGuncellemeSayaci;
    if (!scriptAktifMi) {
        // The flag stays false, so the next check tries again. Until the database is ready the
        // sign, the talk range and the closing of dialogues wait as well.
        if (!VeritabaniOnyukleyici::isDatabaseReady) return;
        LoadLists();
        scriptAktifMi = true;
    } else if (refreshed) {
        LoadLists();
    }
    // 4. The sign, and the giver's minimap marker follows it.
    const std::string mark = CurrentMark();
    if (engine::TextMesh* sign = SignOf(gameObject(), 0); sign && sign->text != mark) sign->text = mark;
    // The screen indicator pulses while the giver has a quest to give or take.
    if (auto* indicator = GetComponent<NPCIndicatorController>()) indicator->SetQuestPulse(mark == "!" || mark == "?");
    // 5. The sign and the name face away from the camera.
    if (d < 150.f)
        if (engine::Object* cam = MainKamera.Get())
            for (int c = 0; c < 2 && c < transform().childCount(); ++c) {
                engine::Transform* child = transform().GetChild(c);
                engine::Vector3 f = child->position() - cam->transform().position();
                // At zero length there is no direction to face, so the child keeps its rotation.
                if (glm::dot(f, f) > 0.f) child->SetForward(f);
            }
    // 6-7. Talk range.
    if (d <= R) {
        if (!_playerInRange) _playerInRange = true;
        // Claimed only while free: where the ranges of two givers overlap, the first one keeps the
        // player until it lets go.
        if (!quests->EtkilesimdekiNPC) quests->EtkilesimdekiNPC = engine::Ref<engine::Object>(gameObject());
        if (hud) {
            engine::Ref<OyuncuGorevKontrol> target = _oyuncuGorevKontrol;
            // The callback keeps a handle to the player's component and resolves it when pressed,
            // so a press does nothing if the component can no longer be reached.
            hud->ShowInteractButton(
                [target] {
                    if (OyuncuGorevKontrol* q = target.Get()) q->BtnNpcEtkilesim_OnClick();
                },
                "Talk", VyLocalization::Get(gorevVerenIsmi), false);
        }
        // A new turn starts only when the player is more than 5 degrees off the giver's forward
        // direction, while Update finishes a turn to within 0.1 degree. Small steps, say 3
        // degrees, thus leave the giver still. Both vectors are flattened and tested for length
        // first, since normalising a zero vector gives NaN.
        if (!sabitMi) {
            engine::Vector3 to = _oyuncu->transform().position() - transform().position();
            to.y = 0.f;
            engine::Vector3 f = transform().forward();
            f.y = 0.f;
            if (glm::dot(to, to) > 0.f && glm::dot(f, f) > 0.f &&
                glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(f), glm::normalize(to)), -1.f, 1.f))) > 5.f)
                oyuncuyaBaksinMi = true;
        }
    } else if (_playerInRange) {
        // _playerInRange turns the distance into a single leaving event: the branch runs on the
        // first check outside the range and not again until the player has been back inside.
        _playerInRange = false;
        if (quests->EtkilesimdekiNPC.Get() == gameObject()) quests->EtkilesimdekiNPC = {};
        if (hud) hud->HideInteractButton();
        if (!sabitMi && awayFromHome()) oyuncuyaBaksinMi = true;
    }
    // 8. Walking off closes an open dialogue.
    if (d > 10.f && d < 20.f) {
        // The list is looked at before the description, and whichever is open is swapped for the
        // game panel. Both bounds are exclusive, so a player at exactly 10 units keeps the
        // dialogue.
        engine::Object* panel = Shown(gorevPanel.Get())                    ? gorevPanel.Get()
                                : Shown(gorevVerenAciklamaMiniPanel.Get()) ? gorevVerenAciklamaMiniPanel.Get()
                                                                           : nullptr;
        if (panel) {
            SilGorevAciklamaButonlar();
            ShowPanel(gamePanel.Get(), panel);
            if (hud) hud->HideInteractButton();
            CheckAndTriggerReview();
        }
    }
}

// ---------------------------------------------------------------- panels and texts

bool GorevVerenManager::Shown(const engine::Object* panel) const {
    // Being active is not enough: a panel also has to sit exactly at local zero, so an active
    // panel placed elsewhere counts as closed.
    return panel && panel->activeSelf() && panel->transform().localPosition() == engine::Vector3(0.f);
}

void GorevVerenManager::ShowPanel(engine::Object* shown, engine::Object* hidden) {
    YardimciOperasyonlar::GetirGoturUI(shown, hidden);
}

// The table part is answered from the loaded lists and the newer part by the manager directly, so
// LoadLists has to come first after a quest has changed. Both accept paths do that.
bool GorevVerenManager::HasAnyQuest() const {
    if (!yardimciListNPCdenAlinabilirGorevler.empty() || !yardimciListNPCyeTeslimEdilebilirGorevler.empty())
        return true;
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    return manager && (!manager->GetAvailableQuestsForNPC(gameObject()->name).empty() ||
                       !manager->GetReturnToQuestsForNPC(gameObject()->name).empty());
}

// GorevEkraniniAcNpcnin makes the selection; CloseToGame and BtnGorevBackToMainMenu_OnClick remove
// it. Accept and close test it first, so a giver that is not being talked to ignores those
// presses.
bool GorevVerenManager::IsSelected() const {
    OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get();
    return quests && quests->suAnSeciliGorevVeren.Get() == gameObject();
}

// The sound plays from the interface's audio source, not from the giver. A missing source, a short
// list or an empty slot just means silence.
void GorevVerenManager::PlayClip(int index) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    auto* source = hud ? hud->GetComponent<engine::AudioSource>() : nullptr;
    if (source && index < static_cast<int>(sfxButonlar.size()) && sfxButonlar[static_cast<size_t>(index)])
        source->PlayOneShot(sfxButonlar[static_cast<size_t>(index)]);
}

void GorevVerenManager::SetText(engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text = value;
}

// Switching on also activates the object, because an enabled text on an inactive object stays
// invisible. Switching off disables the text alone and leaves its object active.
void GorevVerenManager::EnableText(engine::Ref<engine::Text>& text, bool on) {
    if (engine::Text* t = text.Get()) {
        t->SetEnabled(on);
        if (on) t->gameObject()->SetActive(true);
    }
}

// The text is found by position, as the first child of the panel's first child. If that layout
// changes, the description is silently left as it was.
void GorevVerenManager::SetDescriptionText(const std::string& text) {
    engine::Object* panel = gorevVerenAciklamaMiniPanel.Get();
    if (!panel || panel->transform().childCount() < 1) return;
    engine::Transform* frame = panel->transform().GetChild(0);
    if (frame->childCount() < 1) return;
    if (auto* t = frame->GetChild(0)->gameObject()->GetComponent<engine::Text>()) t->text = text;
}

// The two objects belong to the game manager and keep their state from one dialogue to the next,
// so every description that does not set them itself has to hide them.
void GorevVerenManager::HideDoubleReward() {
    if (GameManager* hub = GameManager::Instance.Get()) {
        if (hub->PnlDoubleQuestReward) hub->PnlDoubleQuestReward->SetActive(false);
        if (hub->TxtQuestRewardDoubled) hub->TxtQuestRewardDoubled->SetActive(false);
    }
}

// Ends the dialogue from the description panel; the list panel is left through
// BtnGorevBackToMainMenu_OnClick instead. With the selection gone, IsSelected is false and further
// accept or close presses do nothing.
void GorevVerenManager::CloseToGame() {
    SilGorevAciklamaButonlar();
    ShowPanel(gamePanel.Get(), gorevVerenAciklamaMiniPanel.Get());
    if (OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get()) quests->suAnSeciliGorevVeren = {};
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->TryRestoreInteractButton();
}

// ---------------------------------------------------------------- the list

void GorevVerenManager::GorevEkraniniAcNpcnin() {
    if (!_bound) Bind();
    if (OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get())
        quests->suAnSeciliGorevVeren = engine::Ref<engine::Object>(gameObject());
    if (!sabitMi) oyuncuyaBaksinMi = true;
    // The buttons are built from these lists, which may date from the last refresh, so they are
    // read again first.
    LoadLists();
    BuildButtons();
    ShowPanel(gorevPanel.Get(), gamePanel.Get());
}

// Adds one button per quest: table offers, table hand-ins, newer offers, then newer hand-ins. It
// does not remove earlier buttons, so code that rebuilds an open list calls
// SilGorevAciklamaButonlar beforehand.
void GorevVerenManager::BuildButtons() {
    const int K = static_cast<int>(yardimciListNPCdenAlinabilirGorevler.size() +
                                   yardimciListNPCyeTeslimEdilebilirGorevler.size());
    std::vector<QuestDefinitionPtr> offers, turnIns;
    if (NewQuestManager* manager = NewQuestManager::Instance.Get()) {
        offers = manager->GetAvailableQuestsForNPC(gameObject()->name);
        turnIns = manager->GetReturnToQuestsForNPC(gameObject()->name);
    }
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Text* heading = hud->GorevPaneliBaslikText.Get())
            heading->text = VyLocalization::Get(K > 0 || !offers.empty() || !turnIns.empty() ? "ChooseQuestAbove"
                                                                                             : "NoQuestRightNow");
    engine::Object* panel = gorevPanel.Get();
    // The heading has been set by now, so it is right even when no button can be made.
    if (!panel || panel->transform().childCount() < 1 || !GorevAciklamaButon.valid()) return;
    engine::Transform* column = panel->transform().GetChild(0);
    // K counts only the table's quests, so with newer ones the column is not centred on all.
    const float top = K > 0 ? (K - 1) * 50.f * 0.5f : 0.f;
    int b = 0;
    // A button can outlive its giver, so the click handlers hold this handle and test it rather
    // than using a bare this.
    engine::Ref<GorevVerenManager> self(this);
    auto make = [&](const std::string& label, std::function<void()> onClick) {
        engine::Object* button = engine::Instantiate(GorevAciklamaButon, column);
        if (!button) return;
        // SilGorevAciklamaButonlar recognises a button by this tag and by "Clone" in its name.
        // Changing the tag or renaming the button would leave it standing in the list.
        button->tag = kButtonTag;
        button->transform().SetLocalScale(engine::Vector3(1.f));
        // Rows are 50 units apart, downwards from top. Three table quests give top = 2 * 50 * 0.5
        // = 50 and rows at 50, 0 and -50; a newer quest after them lands at -100.
        button->transform().SetLocalPosition({0.f, top - 50.f * static_cast<float>(b), 0.f});
        ++b;
        engine::Tweens::Scale(button->transform(), 1.03f, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true)
            .SetLink(button);
        if (button->transform().childCount() > 1)
            if (auto* text = button->transform().GetChild(1)->gameObject()->GetComponent<engine::Text>())
                text->text = label;
        if (auto* b2 = button->GetComponent<engine::Button>()) b2->onClick.AddListener(std::move(onClick), button);
    };
    auto legacy = [&](const DTOGorev& row) {
        // The id and the text are copied into the handler, because LoadLists replaces the list
        // that row refers to while the button may still be on screen.
        make(row.GorevAdi, [self, id = row.GorevID, text = row.GorevVerenAciklama] {
            if (GorevVerenManager* g = self.Get()) g->gorevAciklamaButon_onClick(id, text);
        });
    };
    for (const DTOGorev& row : yardimciListNPCdenAlinabilirGorevler) legacy(row);
    for (const DTOGorev& row : yardimciListNPCyeTeslimEdilebilirGorevler) legacy(row);
    for (bool turnIn : {false, true})
        for (const QuestDefinitionPtr& q : turnIn ? turnIns : offers)
            make(VyLocalization::Get(q->Title), [self, q, turnIn] {
                if (GorevVerenManager* g = self.Get()) g->yeniGorevAciklamaButon_onClick(q->QuestID, *q, turnIn);
            });
}

// Rebuilds the list for a dialogue that stays open and forgets the chosen quest under both kinds
// of id. The old buttons must have been cleared before the call.
void GorevVerenManager::DinamikButonOlustur() {
    // A hand-in completes on the player's next tick, after the lists were read: read them afresh.
    LoadLists();
    BuildButtons();
    tiklanilanGorevID = 0;
    tiklanilanYeniGorevID.clear();
}

// The search covers the scene by tag, so the buttons go whichever giver built them.
// GorevAciklamaButonlar records every tagged object found, including those that are not destroyed.
void GorevVerenManager::SilGorevAciklamaButonlar() {
    GorevAciklamaButonlar.clear();
    for (engine::Object* o : engine::Runtime::Get().FindGameObjectsWithTag(kButtonTag)) {
        GorevAciklamaButonlar.emplace_back(o);
        // The journal's rows carry the same tag but live under its own panel.
        if (o->name.find("Clone") != std::string::npos && gorevPanel &&
            o->transform().IsChildOf(&gorevPanel->transform()))
            engine::Destroy(o);
    }
}

// ---------------------------------------------------------------- choosing a quest

void GorevVerenManager::gorevAciklamaButon_onClick(int gorevID, const std::string& gorevVerenAciklama) {
    // Only one kind of id may be set at a time, as BtnGorevAccept_OnClick takes an empty
    // tiklanilanYeniGorevID to mean a table quest.
    tiklanilanYeniGorevID.clear();
    PlayClip(0);
    SilGorevAciklamaButonlar();
    // The button carries just the id and the description, so the row is read now to get the
    // quest's present state.
    DTOGorev row = EntityGorev::OkuGorevGorevIDIle(gorevID);
    // A "returnto" quest is handed in only once taken: offered, it is taken like any other, or a
    // chain that opens with one could never start.
    const bool turnIn = row.GorevTipi == "returnto" && row.GorevDurum == "3";
    SetText(GorevAcceptButonText, VyLocalization::Get(turnIn ? "Tamamla" : "KabulEt"));
    // This word is what the accept button goes by later: "returnto" hands the quest in, and other
    // values take it.
    tiklanilanGorevTipi = turnIn ? "returnto" : "returntodegil";
    tiklanilanGorevID = gorevID;
    ShowPanel(gorevVerenAciklamaMiniPanel.Get(), gorevPanel.Get());
    SetDescriptionText(gorevVerenAciklama);
    if (turnIn) {
        // The message packs the reward as fields split by a bar, with "1" first when there is one.
        // "1|250|40" shows 250 gold and 40 experience. "1|250" is padded to three fields, so the
        // experience line has its word but no number. The test for an empty message comes before
        // the first field is read.
        splitString = engine::Format::Split(row.GorevTamamlandiMesaj, '|');
        if (!row.GorevTamamlandiMesaj.empty() && splitString[0] == "1") {
            splitString.resize(std::max<size_t>(splitString.size(), 3));
            EnableText(GorevOduluText, true);
            SetText(RewardAltinMiktari, splitString[1] + " " + VyLocalization::Get("Altin"));
            SetText(RewardTecrubeMiktari, splitString[2] + " " + VyLocalization::Get("Tecrube"));
            if (GameManager* hub = GameManager::Instance.Get()) {
                // The offer follows one threshold, the same as the game manager's own check:
                // more than one quest completed in a row.
                const bool doubled = hub->GorevOduluIkiKatinaCikarildiMi;
                // The offer and the doubled text exclude each other. With two quests completed in
                // a row, an ad at hand and nothing doubled yet, the offer shows; once doubled, the
                // text takes its place.
                const bool offer = !doubled && hub->ArdArdaTamamlananGorevSayisi > 1 && AdsManager::IsAdAvailable();
                if (hub->PnlDoubleQuestReward) hub->PnlDoubleQuestReward->SetActive(offer);
                if (hub->TxtQuestRewardDoubled) hub->TxtQuestRewardDoubled->SetActive(doubled);
            }
            return;
        }
    }
    // Reached when a quest is being taken and when a hand-in carries no reward. The texts are
    // shared, so what an earlier description wrote must be wiped.
    EnableText(GorevOduluText, false);
    SetText(RewardAltinMiktari, "");
    SetText(RewardTecrubeMiktari, "");
    HideDoubleReward();
}

// Does for the newer quests what gorevAciklamaButon_onClick does for table rows. Whether it is a
// hand-in follows from the list the quest stood in, and the texts are localization keys rather
// than finished sentences.
void GorevVerenManager::yeniGorevAciklamaButon_onClick(const std::string& questID, const QuestDefinition& quest,
                                                       bool isReturnTo) {
    tiklanilanGorevID = 0;
    tiklanilanYeniGorevID = questID;
    PlayClip(0);
    SilGorevAciklamaButonlar();
    ShowPanel(gorevVerenAciklamaMiniPanel.Get(), gorevPanel.Get());
    if (isReturnTo) {
        SetText(GorevAcceptButonText, VyLocalization::Get("Tamamla"));
        tiklanilanGorevTipi = "returnto";
        SetDescriptionText(VyLocalization::Get(quest.GorevTamamlandiMesaj));
        // One positive amount is enough to show both lines: 0 gold and 50 experience appear as 0
        // and 50.
        const bool reward = quest.Reward.GoldAmount > 0 || quest.Reward.XPAmount > 0;
        EnableText(GorevOduluText, reward);
        SetText(RewardAltinMiktari,
                reward ? std::to_string(quest.Reward.GoldAmount) + " " + VyLocalization::Get("Altin") : "");
        SetText(RewardTecrubeMiktari,
                reward ? std::to_string(quest.Reward.XPAmount) + " " + VyLocalization::Get("Tecrube") : "");
    } else {
        SetText(GorevAcceptButonText, VyLocalization::Get("KabulEt"));
        tiklanilanGorevTipi = "returntodegil";
        SetDescriptionText(VyLocalization::Get(quest.GorevVerenAciklama));
        EnableText(GorevOduluText, false);
        SetText(RewardAltinMiktari, "");
        SetText(RewardTecrubeMiktari, "");
    }
    HideDoubleReward();
}

// ---------------------------------------------------------------- the description's buttons

void GorevVerenManager::BtnGorevAccept_OnClick() {
    if (!IsSelected()) return;
    PlayClip(0);
    // The id that is set decides the source; GorevAlveyaTamamla handles table quests, including
    // its own change of panels.
    if (tiklanilanYeniGorevID.empty()) {
        GorevAlveyaTamamla();
        return;
    }
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    if (manager) {
        if (tiklanilanGorevTipi == "returnto") {
            manager->CompleteQuest(tiklanilanYeniGorevID);
        } else {
            manager->AcceptQuest(tiklanilanYeniGorevID);
            if (GorevGunlukPanelButonu)
                if (GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get())
                    journal->trackedNewQuestID = tiklanilanYeniGorevID;
            // A newer quest becomes the tracked one each time it is accepted, whereas a table
            // quest does so only when nothing else is in progress or its chain is 1.
            engine::PlainStore::SetString("TrackedNewQuestID", tiklanilanYeniGorevID);
            if (OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get())
                quests->alinanYeniGorevIDsi = tiklanilanYeniGorevID;
            if (GameManager* hub = GameManager::Instance.Get(); hub && hub->HolyShine) {
                if (auto* m = hub->HolyShine->GetComponentInChildren<MapMarker2>(true)) {
                    m->markerGizlensinMi = false;
                    m->show();
                }
                if (hub->GorevOkuHakiki)
                    if (auto* r = hub->GorevOkuHakiki->GetComponent<engine::MeshRenderer>()) r->SetEnabled(true);
            }
        }
    }
    tiklanilanYeniGorevID.clear();
    tiklanilanGorevTipi = " ";
    SilGorevAciklamaButonlar();
    DinamikButonOlustur();
    LoadLists();
    // The list's old buttons go only at the end of the frame, so what is left is asked of the lists.
    if (HasAnyQuest()) {
        ShowPanel(gorevPanel.Get(), gorevVerenAciklamaMiniPanel.Get());
    } else {
        CloseToGame();
    }
}

// Takes or hands in the chosen table quest. Taking writes the new state at once, while a hand-in
// just leaves the id in tamamlanilacakReturntoGorevIDsi for the player's component to complete.
// Either way the lists held by the player and the spawner controllers are read again afterwards.
void GorevVerenManager::GorevAlveyaTamamla() {
    OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get();
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    // Stays true for hand-ins. It turns false when the player already has too many quests in
    // progress or the state cannot be written.
    bool allowed = true;
    if (tiklanilanGorevTipi == "returnto") {
        if (quests) {
            quests->GorevinTeslimEdilecegiNPC = {};
            quests->tamamlanilacakReturntoGorevIDsi = tiklanilanGorevID;
        }
        if (hud && hud->GorevVereneDonText) {
            hud->GorevVereneDonText->SetEnabled(false);
            if (engine::Transform* parent = hud->GorevVereneDonText->transform().parent()) {
                parent->gameObject()->SetActive(false);
                if (auto* rect = parent->gameObject()->GetComponent<engine::RectTransform>())
                    rect->SetSizeDelta({0.f, 0.f});
            }
        }
        // This one quest counts specially, and only in Realm1: the flag is set on the player's
        // component and in the store, and the achievement toast is shown with its second child's
        // text replaced.
        if (tiklanilanGorevID == kAnaGorevSonuID && engine::SceneManager::GetActiveScene().name == "Realm1") {
            if (quests) quests->anaGorevTamamlandiMi = 1;
            engine::PlainStore::SetInt("AnaGorevTamamlandiMi", 1);
            if (AchievementsManager* achievements = AchievementsManager::Find()) {
                achievements->GosterUyariAchiKazanildi();
                if (engine::Text* toast = achievements->AchiKazanildiUyari.Get())
                    if (engine::Transform* parent = toast->transform().parent(); parent && parent->childCount() > 1)
                        if (auto* line = parent->GetChild(1)->gameObject()->GetComponent<engine::Text>())
                            line->text = VyLocalization::Get("DefeatAchiIsimAnaGorev");
                achievements->suAndaGosterilenAchiSayfaIndexi = 4;
            }
        }
    } else {
        std::vector<DTOGorev> inProgress = EntityGorev::OkuInProgressGorevler();
        // The count is read from the table at this moment and leaves the newer quests out. With
        // kMaxInProgress already running, the next one is refused.
        allowed = static_cast<int>(inProgress.size()) < kMaxInProgress;
        if (allowed) {
            DTOGorev row = EntityGorev::OkuGorevGorevIDIle(tiklanilanGorevID);
            GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get();
            // The tracked id is held by the journal, by the player's component and in the store
            // under a key for each realm, so all are set together. In other scenes nothing is
            // stored.
            auto track = [&] {
                if (journal) journal->trackedQuestID = tiklanilanGorevID;
                const std::string scene = engine::SceneManager::GetActiveScene().name;
                if (scene == "Realm1")
                    engine::PlainStore::SetInt("TrackedQuestID", tiklanilanGorevID);
                else if (scene == "Realm2")
                    engine::PlainStore::SetInt("TrackedQuestID_2", tiklanilanGorevID);
                if (quests) quests->trackedQuestID = tiklanilanGorevID;
            };
            // The list was read before the quest was taken, so empty means this will be the single
            // one in progress.
            if (inProgress.empty()) track();
            try {
                // '3' is the state gorevAciklamaButon_onClick looks for before it offers a
                // "returnto" quest as a hand-in.
                EntityGorev::GuncelleGorevDurum(tiklanilanGorevID, '3');
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("[GorevVerenManager] The quest could not be accepted: ") + e.what());
                allowed = false;
            }
            if (allowed) {
                // A quest of chain 1 takes over the tracking even when others are in progress.
                if (row.ZincirID == 1) track();
                if (GameManager* hub = GameManager::Instance.Get()) {
                    if (hub->HolyShine)
                        if (auto* m = hub->HolyShine->GetComponentInChildren<MapMarker2>(true)) {
                            m->markerGizlensinMi = false;
                            m->show();
                        }
                    if (hub->GorevOkuHakiki)
                        if (auto* r = hub->GorevOkuHakiki->GetComponent<engine::MeshRenderer>()) r->SetEnabled(true);
                }
                if (quests) {
                    quests->gorevAlindiYazisiGosterilsinMi = true;
                    quests->alinanGorevIDsi = tiklanilanGorevID;
                }
                if (SpawnerManager* spawners = SpawnerManager::Instance.Get())
                    spawners->ResetSpawnersForQuest(tiklanilanGorevID);
            }
        } else if (!(GorevGunlukUyariText && GorevGunlukUyariText->enabled() &&
                     GorevGunlukUyariText->gameObject()->activeInHierarchy())) {
            // Started only while the warning is not visible. A second run during the first would
            // have its text hidden early by the first one's ending.
            StartCoroutine(GorevGunlukUyari());
        }
    }
    tiklanilanGorevTipi = " ";
    tiklanilanGorevID = 0;
    if (quests) {
        quests->yardimciListOkuInProgress = EntityGorev::OkuInProgressGorevler();
        GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get();
        // The journal's tracked id comes first, and the player's own copy serves when there is no
        // journal.
        quests->yardimciListOkuGorevGorevIDIle =
            EntityGorev::OkuGorevGorevIDIle(journal ? journal->trackedQuestID : quests->trackedQuestID);
        if (!quests->cachelerGuncellensinMi) quests->cacheGuncelleCoroutineCalissinMi = true;
    }
    LoadLists();
    // Both controllers keep their own copies of the quests in progress, which would otherwise
    // still show the state before this accept or hand-in.
    if (GameManager* hub = GameManager::Instance.Get()) {
        if (CollectablesSpawnerController* c = hub->collectablesSpawnerController.Get())
            c->yardimciListInProgressCollectGorevler = EntityGorev::OkuInProgressCollectGorevler();
        if (DefeatableSpawnerController* d = hub->defeatableSpawnerController.Get())
            d->yardimciListInProgressDefeatGorevler = EntityGorev::OkuInProgressDefeatGorevler();
    }
    // On refusal the description stays open, and the refreshes above have been done all the same.
    if (!allowed) return;
    if (HasAnyQuest()) {
        SilGorevAciklamaButonlar();
        DinamikButonOlustur();
        ShowPanel(gorevPanel.Get(), gorevVerenAciklamaMiniPanel.Get());
    } else {
        CloseToGame();
    }
}

// Goes back from the description to the list, not to the game. DinamikButonOlustur also drops the
// chosen quest on the way.
void GorevVerenManager::BtnGorevClose_OnClick() {
    if (!IsSelected()) return;
    PlayClip(1);
    SilGorevAciklamaButonlar();
    DinamikButonOlustur();
    ShowPanel(gorevPanel.Get(), gorevVerenAciklamaMiniPanel.Get());
}

void GorevVerenManager::BtnGorevBackToMainMenu_OnClick() {
    PlayClip(0);
    SilGorevAciklamaButonlar();
    ShowPanel(gamePanel.Get(), gorevPanel.Get());
    if (OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get()) quests->suAnSeciliGorevVeren = {};
    // Asked for once the list has been swapped for the game panel, as in step 8 of Check, so the
    // request does not come up in the middle of a dialogue.
    CheckAndTriggerReview();
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->TryRestoreInteractButton();
}

void GorevVerenManager::CheckAndTriggerReview() {
    OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get();
    if (!quests || !quests->pendingInAppReview) return;
    // Cleared before the window is requested, so one pending request leads to at most one window.
    quests->pendingInAppReview = false;
    if (InAppReviewManager* review = InAppReviewManager::Instance.Get()) review->OyunuDegerlendirPenceresiGoster();
}

// Shows the warning for two seconds. GorevAlveyaTamamla makes sure it is not already visible
// before starting this.
engine::Routine GorevVerenManager::GorevGunlukUyari() {
    EnableText(GorevGunlukUyariText, true);
    co_await engine::WaitForSeconds(2.f);
    EnableText(GorevGunlukUyariText, false);
}
