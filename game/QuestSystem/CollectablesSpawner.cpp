/*
 * Lays out one quest's objects and watches that quest's row until it is finished. Start prepares
 * the pool and looks for the player, but Update holds everything else back until the database is
 * ready. From then on it refreshes the row, does the single layout and checks for completion, in
 * that order. Pool and placed objects both hang under the spawner, so destroying its object clears
 * them together.
 */
#include "game/QuestSystem/CollectablesSpawner.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/content/FlagListCodec.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/QuestSystem/CollectablePool.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/shell/GameManager.h"
#include "game/shell/VeritabaniOnyukleyici.h"

ENGINE_REGISTER(CollectablesSpawner) {
    t.Field("toplanabilirItem", &CollectablesSpawner::toplanabilirItem)
        .Field("aitOlduguGorevID", &CollectablesSpawner::aitOlduguGorevID)
        .Field("SpawnerKonumu", &CollectablesSpawner::SpawnerKonumu)
        .Field("olusturulabilirMi", &CollectablesSpawner::olusturulabilirMi);
}

namespace {
// Gatherables that lie flat: turned onto their backs and then by the point's heading.
bool LiesFlat(const std::string& tag) {
    static const char* const kFlat[] = {"herb",   "wood",     "GreenMushroom", "Book",        "armor",
                                        "Erzak",  "Mektup",   "AntikBuyuTasi", "DegerliEsya", "CanavarDisi",
                                        "Erzak2", "AyinTasi", "KaraSembol",    "IlacKutusu"};
    return std::any_of(std::begin(kFlat), std::end(kFlat), [&](const char* t) { return tag == t; });
}
}  // namespace

void CollectablesSpawner::OnEnable() {
    // Keeps a spawner from being listed twice, which would make readers of the list meet it twice.
    if (std::none_of(ActiveSpawners.begin(), ActiveSpawners.end(), [this](const auto& r) { return r.Get() == this; }))
        ActiveSpawners.emplace_back(this);
}

void CollectablesSpawner::OnDisable() {
    // Also drops entries whose spawner no longer exists, so the list does not collect dead
    // references.
    std::erase_if(ActiveSpawners, [this](const auto& r) { return !r || r.Get() == this; });
}

// Called on each Update once the database is ready, but it searches only while a reference is
// empty, so a player who appears late is still found.
void CollectablesSpawner::FindPlayer() {
    if (!Oyuncu) Oyuncu = engine::Runtime::Get().FindWithTag("Player");
    if (Oyuncu && !cachedOyuncuGorevKontrol) cachedOyuncuGorevKontrol = Oyuncu->GetComponent<OyuncuGorevKontrol>();
}

void CollectablesSpawner::BuildPool() {
    if (collectablePool) return;
    collectablePool = CollectablePool::BuildFor(*this, toplanabilirItem, static_cast<int>(SpawnerKonumu.size()),
                                                "⚠️ CollectablesSpawner: toplanabilirItem is null on ");
    poolInitialized = static_cast<bool>(collectablePool);
}

void CollectablesSpawner::Start() {
    if (olusturulabilirMi.size() < SpawnerKonumu.size())
        engine::Log::Warning(
            fmt::format("[CollectablesSpawner] {}: {} spawn points but {} slot flags; the points past {} stay empty.",
                        name(), SpawnerKonumu.size(), olusturulabilirMi.size(), olusturulabilirMi.size()));
    // One entry per point, so the layout can store by slot index; points that get no object keep
    // an empty entry.
    toplanabilirItemler.assign(SpawnerKonumu.size(), {});
    BuildPool();
    FindPlayer();
}

void CollectablesSpawner::Update() {
    if (!VeritabaniOnyukleyici::isDatabaseReady) return;
    FindPlayer();
    if (!collectablePool && toplanabilirItem.valid()) BuildPool();

    // 2. The row, read once and again in every refresh window.
    OyuncuGorevKontrol* quests = cachedOyuncuGorevKontrol.Get();
    // _rowRead is set only after a successful read, so a failed first read is tried again on the
    // next Update. If a later refresh fails, the previous row stays in use.
    if (quests && (!_rowRead || quests->cachelerGuncellensinMi)) {
        try {
            yardimciDTOGorev = EntityGorev::OkuGorevGorevIDIle(aitOlduguGorevID);
            _rowRead = true;
        } catch (const std::exception& e) {
            engine::Log::Error(
                fmt::format("[CollectablesSpawner] Quest {} could not be read: {}", aitOlduguGorevID, e.what()));
        }
    }

    // 3. Laid out once; what is gathered stays gone.
    if (yokEdildiMi && collectablePool) {
        const std::string tag = CollectablePool::TemplateTag(toplanabilirItem);
        // Surplus flags are ignored and points without a flag are skipped: 6 points with 4 flags
        // fill slots 0 to 3.
        const size_t slots = std::min(SpawnerKonumu.size(), olusturulabilirMi.size());
        for (size_t j = 0; j < slots; ++j) {
            engine::Object* point = SpawnerKonumu[j].Get();
            if (!olusturulabilirMi[j] || !point) continue;
            engine::Object* o = collectablePool->GetCollectable(static_cast<int>(j), point->transform().position(),
                                                                engine::Quaternion(1.f, 0.f, 0.f, 0.f), &transform());
            if (!o) continue;
            const engine::Vector3 e = point->transform().eulerAngles();
            // For a point at (0, 90, 0), a "herb" gets (270, 90, 0), while an unlisted tag takes
            // the point's own angles.
            o->transform().SetRotation(LiesFlat(tag) ? engine::Quat::Euler(270.f, e.y, 0.f) : engine::Quat::Euler(e));
            toplanabilirItemler[j] = o;
        }
        yokEdildiMi = false;
        olusturulduMu = true;
    }

    // 4. The quest is done: nothing is left to gather here.
    if (yardimciDTOGorev.GorevDurum == "4") {
        // The beacon belongs to the GameManager, not to this spawner, so it would stay behind if
        // it were not moved before the spawner goes.
        if (GameManager* hub = GameManager::Instance.Get(); hub && hub->HolyShine)
            hub->HolyShine->transform().SetPosition(OyuncuGorevKontrol::kParkedBeacon);
        engine::Destroy(gameObject());
    }
}
