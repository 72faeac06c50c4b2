/*
 * Turns quest rows into spawners placed in the current scene. Start launches a coroutine that
 * waits for the database and the player before filling the rows; from then on Update parses the
 * rows each frame and instantiates a row's template unless the flag for that index is already set.
 * The flags and the set of reported quest ids are cleared together on a scene load, so placing and
 * error reporting both start over there. Derived classes supply the templates, flags, rows and
 * parsing.
 */
#include "game/QuestSystem/QuestSpawnerController.h"

#include <fmt/format.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/shell/GameManager.h"
#include "game/shell/VeritabaniOnyukleyici.h"

bool QuestSpawnerController::ReadPlace(const std::vector<std::string>& fields, size_t indexField, int& index,
                                       engine::Vector3& at, std::string& why) {
    int x = 0, y = 0, z = 0;
    // A row that is too short fails here like a malformed number, with an empty value in the
    // message, since the size is tested before the field is read.
    auto field = [&](size_t n, int& out) {
        if (n < fields.size() && engine::Format::TryParseInt(fields[n], out)) return true;
        why = fmt::format("field {} '{}' is not a whole number", n, n < fields.size() ? fields[n] : "");
        return false;
    };
    // Stops at the first bad field, so `why` names that one. `index` may already be written by
    // then, while `at` is changed only when all four fields parse.
    if (!field(indexField, index) || !field(2, x) || !field(3, y) || !field(4, z)) return false;
    at = engine::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

void QuestSpawnerController::OnEnable() {
    _sceneListener = engine::SceneManager::sceneLoaded.Add(this, &QuestSpawnerController::OnSceneLoaded);
}

void QuestSpawnerController::OnDisable() { engine::SceneManager::sceneLoaded.Remove(_sceneListener); }

void QuestSpawnerController::Start() {
    ClearFlags();
    StartCoroutine(Baslat());
}

void QuestSpawnerController::ClearFlags() {
    for (bool realm2 : {false, true}) Made(realm2).assign(Templates(realm2).size(), false);
    _told.clear();
}

void QuestSpawnerController::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    sahneAdi = scene.name;
    ClearFlags();
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu)
        _oyuncuGorevKontrol = hub->oyuncu->GetComponent<OyuncuGorevKontrol>();
}

engine::Routine QuestSpawnerController::Baslat() {
    sahneAdi = engine::SceneManager::GetActiveScene().name;
    // Update may already have its player component from OnSceneLoaded, so the rows are emptied to
    // give it nothing to place during the waits.
    Rows().clear();
    co_await engine::WaitUntil([] { return VeritabaniOnyukleyici::isDatabaseReady; });
    co_await engine::WaitUntil([] { return GameManager::Instance && GameManager::Instance->oyuncu; });
    _oyuncuGorevKontrol = GameManager::Instance->oyuncu->GetComponent<OyuncuGorevKontrol>();
    ReadRows();
}

void QuestSpawnerController::ReadRows() {
    try {
        // When ReadTable throws, the assignment never happens and the earlier rows stay in use.
        Rows() = ReadTable();
    } catch (const std::exception& e) {
        engine::Log::Error(fmt::format("[{}] Quests could not be read: {}", Who(), e.what()));
    }
}

void QuestSpawnerController::Tell(const DTOGorev& row, const std::string& why) {
    // insert reports true only for an id not yet in the set, which keeps a bad row from logging on
    // every frame.
    if (_told.insert(row.GorevID).second)
        engine::Log::Error(fmt::format("[{}] Quest {} places no spawner: {}", Who(), row.GorevID, why));
}

void QuestSpawnerController::Place(const DTOGorev& row, int index, const engine::Vector3& at) {
    const bool realm2 = sahneAdi == "Realm2";
    if (!realm2 && sahneAdi != "Realm1") return;
    const std::vector<engine::Template>& templates = Templates(realm2);
    std::vector<bool>& made = Made(realm2);
    // Covers a template array that has grown since ClearFlags sized the flags; the new entries
    // start as not made.
    if (made.size() < templates.size()) made.resize(templates.size(), false);
    if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[static_cast<size_t>(index)].valid()) {
        Tell(row, fmt::format("spawner {} has no template in {} ({} there)", index, sahneAdi, templates.size()));
        return;
    }
    // The flag belongs to the template index, not to the quest: if two rows name index 3, the
    // first one handled decides where it stands and the second adds nothing.
    if (made[static_cast<size_t>(index)]) return;
    engine::Instantiate(templates[static_cast<size_t>(index)], at, engine::Quat::identity);
    made[static_cast<size_t>(index)] = true;
}

void QuestSpawnerController::Update() {
    OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get();
    if (!quests) return;
    if (quests->cachelerGuncellensinMi) ReadRows();
    // A copy: a spawner made here may complete a quest and replace the cached list at once.
    const std::vector<DTOGorev> rows = Rows();
    for (i = 0; i < static_cast<int>(rows.size()); ++i) {
        const DTOGorev& row = rows[static_cast<size_t>(i)];
        int index = 0;
        engine::Vector3 at{0.f};
        std::string why;
        // Three outcomes: a parsed row is placed, a false with a reason is reported, and a false
        // with an empty `why` means the row asks for no spawner and is passed over silently.
        if (Parse(row, index, at, why))
            Place(row, index, at);
        else if (!why.empty())
            Tell(row, why);
    }
}
