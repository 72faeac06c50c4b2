/*
 * Credits one gathered world object to the collect quests in progress that name its tag. Entering
 * the trigger stores the player and offers the button, pressing it starts the shared timed wait,
 * and that wait ends in InterruptGathering or CompleteGathering. Completion marks the object
 * gathered, reads the quest rows and passes each to CountFor, which writes progress or finishes
 * the quest when the row matches. The cached references are filled by Update over the frames and
 * can still be empty when a later step runs.
 */
#include "game/QuestSystem/ToplanabilirItem.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/QuestSystem/CollectablesSpawnerController.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/GorevGunlukEkraniKontrol.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/QuestCompletion.h"
#include "game/QuestSystem/TiklamaDenetleyici.h"
#include "game/QuestSystem/ZamanliToplama.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(ToplanabilirItem) {
    t.Method("InterruptGathering", &ToplanabilirItem::InterruptGathering)
        .Method("CompleteGathering", &ToplanabilirItem::CompleteGathering);
}

// Each reference is looked up again while it is empty, so objects that appear late are picked up
// without a fixed start order.
void ToplanabilirItem::Update() {
    engine::Runtime& rt = engine::Runtime::Get();
    GameManager* hub = GameManager::Instance.Get();
    if (!GorevGunlukPanelButonu) GorevGunlukPanelButonu = rt.FindWithTag("GorevGunlukPanelButonu");
    if (!Oyuncu && hub) Oyuncu = hub->oyuncu;
    if (!tiklamaDenetleyici) tiklamaDenetleyici = rt.FindWithTag("TiklamaDenetleyici");
    if (engine::Object* holder = tiklamaDenetleyici.Get()) {
        if (!cachedTiklamaDenetleyici) cachedTiklamaDenetleyici = holder->GetComponent<TiklamaDenetleyici>();
        if (!cachedTiklamaDenetleyiciAudioSource)
            cachedTiklamaDenetleyiciAudioSource = holder->GetComponent<engine::AudioSource>();
    }
    if (engine::Object* player = Oyuncu.Get()) {
        if (!cachedOyuncuUI) cachedOyuncuUI = player->GetComponent<OyuncuUI>();
        if (!cachedOyuncuGorevKontrol) cachedOyuncuGorevKontrol = player->GetComponent<OyuncuGorevKontrol>();
    }
    if (!cachedGorevGunlukEkraniKontrol && GorevGunlukPanelButonu)
        cachedGorevGunlukEkraniKontrol = GorevGunlukEkraniKontrol::Instance;
    if (!cachedGorevOkuHakikiMeshRenderer && hub && hub->GorevOkuHakiki)
        cachedGorevOkuHakikiMeshRenderer = hub->GorevOkuHakiki->GetComponent<engine::MeshRenderer>();
}

void ToplanabilirItem::OfferButton() {
    // The button may be pressed after this object is gone, so the callback holds a Ref and does
    // nothing once it no longer resolves. The player is read at the press, not when the button is
    // offered.
    ZamanliToplama::ButonuGoster(
        [self = engine::Ref<ToplanabilirItem>(this)] {
            if (ToplanabilirItem* item = self.Get()) item->StartGathering(item->currentPlayer.Get());
        },
        ZamanliToplama::GorunenAd(*gameObject()));
}

void ToplanabilirItem::OnTriggerEnter(engine::Collider& other) {
    // An object already gathered, or one whose wait is running, must not offer the button again.
    if (other.gameObject()->tag != "Player" || iteminUzerineHicGidildiMi || isGathering) return;
    currentPlayer = other.gameObject();
    if (InterfaceRealm::Instance) OfferButton();
}

void ToplanabilirItem::OnTriggerExit(engine::Collider& other) {
    // TetiktenCikti has cleared currentPlayer by the time the break runs, so Kes answers false and
    // the button stays hidden.
    if (ZamanliToplama::TetiktenCikti({isGathering, gatheringCoroutine, currentPlayer}, other)) InterruptGathering();
}

void ToplanabilirItem::StartGathering(engine::Object* player) {
    ZamanliToplama::Baslat(
        *this, {isGathering, gatheringCoroutine, currentPlayer}, player, iteminUzerineHicGidildiMi,
        [this] { CompleteGathering(); }, [this] { InterruptGathering(); });
}

void ToplanabilirItem::InterruptGathering() {
    if (ZamanliToplama::Kes(*this, {isGathering, gatheringCoroutine, currentPlayer}, iteminUzerineHicGidildiMi))
        OfferButton();
}

void ToplanabilirItem::CompleteGathering() {
    // A second completion would count the same object twice.
    if (iteminUzerineHicGidildiMi) return;
    isGathering = false;
    iteminUzerineGidildiMi = true;
    iteminUzerineHicGidildiMi = true;

    // A completion a killed run left half-done is finished first, so its quest is not counted again.
    QuestCompletion::RecoverPending();
    // The walk keeps the rows read now: a completion rereads the lists for the caches, never for this
    // walk, so every row in progress when the object was gathered counts it once.
    std::vector<DTOGorev> rows;
    // The gathered flags are already set here, so a failed read leaves the object in place, inert
    // and uncounted.
    try {
        rows = EntityGorev::OkuInProgressCollectGorevler();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ToplanabilirItem] Collect quests could not be read: ") + e.what());
        return;
    }
    bool counted = false;
    for (const DTOGorev& row : rows) {
        TiklamaDenetleyici::Play(cachedTiklamaDenetleyiciAudioSource.Get(), cachedTiklamaDenetleyici.Get(), 0);
        // Caught row by row, so one quest that fails does not keep the rows after it from
        // counting.
        try {
            // CountFor stands left of the || so that it still runs after an earlier row has
            // counted.
            counted = CountFor(row) || counted;
        } catch (const std::exception& e) {
            engine::Log::Error(
                fmt::format("[ToplanabilirItem] Collect quest {} could not be advanced: {}", row.GorevID, e.what()));
        }
    }
    // Gone at the end of the frame; an object no quest counted waits for its spawner.
    if (counted) engine::Destroy(gameObject());
}

bool ToplanabilirItem::CountFor(const DTOGorev& row) {
    std::vector<std::string> p2 = engine::Format::Split(row.GorevParametresi2, '|');
    std::vector<std::string> p1 = engine::Format::Split(row.GorevParametresi1, '|');
    // The tag sits in the second field: for the tag Ore, "x|Ore" matches, while "Ore" alone has
    // too few fields.
    if (p1.size() < 2 || p1[1] != tag()) return false;
    // Short progress texts are padded so that p2[0] to p2[6] can be indexed: "10|3" becomes 10, 3
    // and five empty strings. Longer texts keep their extra fields.
    p2.resize(std::max<size_t>(p2.size(), 7));
    int required = 0, count = 0;
    if (!engine::Format::TryParseInt(p2[0], required) || !engine::Format::TryParseInt(p2[1], count)) {
        engine::Log::Error(fmt::format("[ToplanabilirItem] Collect quest {} has an unreadable progress text '{}'",
                                       row.GorevID, row.GorevParametresi2));
        return false;
    }
    // A row already full, such as 10 of 10, takes nothing more and does not use up the object.
    if (required <= count) return false;

    // The HUD data runs ahead of the write below: with 3 of 10 stored, it is told 4 of 10.
    if (OyuncuUI* stats = cachedOyuncuUI.Get()) {
        stats->gorevItemiToplandiYazisiGosterilsinMi = true;
        stats->gorevItemiToplananMiktar = count + 1;
        stats->gorevItemiGerekliMiktar = required;
        stats->keyToplananGorevItemi = tag();
    }
    OyuncuGorevKontrol* quests = cachedOyuncuGorevKontrol.Get();
    // With 10 required, a stored 9 finishes the quest here, while a stored 3 goes on to the plain
    // update.
    if (required - count == 1) {
        // The last one needed: the count is written with the completion, in its own transaction.
        const std::string progress =
            EntityGorev::MiktarArtirilmisMetin(p2[0], p2[1], p2[2], p2[3], p2[4], p2[5], p2[6]);
        std::string error;
        if (!OyuncuGorevKontrol::TamamlaGorev(quests, cachedOyuncuUI.Get(), row, progress, &error))
            engine::Log::Error(
                fmt::format("[ToplanabilirItem] Collect quest {} could not be completed: {}", row.GorevID, error));
        // The controller keeps its own copy of the collect rows, reread here so that it does not
        // go on with the state from before the completion.
        if (CollectablesSpawnerController* controller =
                GameManager::Instance ? GameManager::Instance->collectablesSpawnerController.Get() : nullptr)
            controller->yardimciListInProgressCollectGorevler = EntityGorev::OkuInProgressCollectGorevler();
        return true;
    }
    // Takes the count as it was read, p2[1], and not count + 1.
    EntityGorev::GuncelleMiktarGorev(row.GorevID, p2[0], p2[1], "", "", "", "", "");
    // Reread after the write; the other way round the caches would hold the old progress.
    if (quests && cachedGorevGunlukEkraniKontrol) {
        quests->yardimciListOkuInProgress = EntityGorev::OkuInProgressGorevler();
        quests->yardimciListOkuGorevGorevIDIle =
            EntityGorev::OkuGorevGorevIDIle(cachedGorevGunlukEkraniKontrol->trackedQuestID);
        if (!quests->cachelerGuncellensinMi) quests->cacheGuncelleCoroutineCalissinMi = true;
    }
    return true;
}
