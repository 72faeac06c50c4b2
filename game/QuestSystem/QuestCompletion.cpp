#include "game/QuestSystem/QuestCompletion.h"

#include <cstdint>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/StoredValues.h"

namespace {
using engine::ProgressStore;

// The name a failed write of the quest tables is told under (the warning the stores' failures give).
constexpr const char* kTablesWriter = "quest tables";

// A progress-store int as it was, so that a completion that cannot go through leaves it exactly so.
struct Kept {
    std::string key;
    bool had = false;
    int value = 0;
    explicit Kept(std::string k)
        : key(std::move(k)), had(ProgressStore::HasKey(key)), value(ProgressStore::GetInt(key)) {}
    void Restore() const {
        if (had)
            ProgressStore::SetInt(key, value);
        else
            ProgressStore::DeleteKey(key);
    }
};

}  // namespace

bool QuestCompletion::Complete(const DTOGorev& row, const std::string& progress, int gold, int experience,
                               OyuncuUI* stats, bool& stepClosed, std::string& error) {
    RecoverPending();
    if (ProgressStore::HasKey(kPendingKey)) {
        error = "an earlier completion is still waiting for its quest table";
        return false;
    }
    const std::string realm = EntityGorev::GetActiveRealmName();
    const Kept goldKept("SkorInt"), experienceKept("OyuncuTecrubesi");
    const int goldBefore = stats ? stats->SkorInt : ProgressStore::GetInt("SkorInt", 300);
    const int experienceBefore = stats ? stats->TecrubeInt : ProgressStore::GetInt("OyuncuTecrubesi", 0);
    const int goldAfter = stored_values::AddCount(goldBefore, gold);
    const int experienceAfter = stored_values::AddCount(experienceBefore, experience);

    auto undo = [&] {
        goldKept.Restore();
        experienceKept.Restore();
        ProgressStore::DeleteKey(kPendingKey);
        if (stats) {
            stats->SkorInt = goldBefore;
            stats->TecrubeInt = experienceBefore;
        }
    };

    // 1. The reward and the note reach the disk together, in one save of the store.
    if (stats) {
        stats->SkorInt = goldAfter;
        stats->TecrubeInt = experienceAfter;
    }
    ProgressStore::SetInt("OyuncuTecrubesi", experienceAfter);
    ProgressStore::SetInt("SkorInt", goldAfter);
    ProgressStore::SetString(kPendingKey,
                             nlohmann::json{{"realm", realm}, {"id", row.GorevID}, {"progress", progress}}.dump());
    if (!ProgressStore::Save()) {
        undo();
        error = "the progress store cannot be saved";
        return false;
    }

    if (onDurableStep) onDurableStep(1);

    // 2. The quest and its chain, in one transaction.
    EntityGorev::Tamamlama done;
    try {
        done = EntityGorev::TamamlaGorevVeZinciriIlerlet(realm, row.GorevID, progress);
        engine::DataFolder::ReportSave(kTablesWriter, true);
    } catch (const std::exception& e) {
        engine::DataFolder::ReportSave(kTablesWriter, false, e.what());
        undo();
        // When this save fails too, the note on disk completes the quest at the next start.
        ProgressStore::Save();
        error = std::string("the quest table cannot be written: ") + e.what();
        return false;
    }
    if (done == EntityGorev::Tamamlama::ZatenTamamdi || done == EntityGorev::Tamamlama::GorevYok) {
        // Completed already, or gone from the table: the reward is not this completion's to pay.
        undo();
        ProgressStore::Save();
        error = done == EntityGorev::Tamamlama::GorevYok ? "the quest is not in its table"
                                                         : "the quest was already completed";
        return false;
    }

    if (onDurableStep) onDurableStep(2);

    // 3. The note goes; should this save fail, the table's state "4" tells the next start it is done.
    stepClosed = done == EntityGorev::Tamamlama::AdimKapandi;
    ProgressStore::DeleteKey(kPendingKey);
    ProgressStore::Save();
    return true;
}

void QuestCompletion::RecoverPending() {
    if (!ProgressStore::HasKey(kPendingKey)) return;
    const std::string text = ProgressStore::GetString(kPendingKey);
    nlohmann::json note = nlohmann::json::parse(text, nullptr, false);
    if (!note.is_object() || !note.contains("realm") || !note["realm"].is_string() || !note.contains("id") ||
        !note["id"].is_number_integer() || !note.contains("progress") || !note["progress"].is_string()) {
        engine::Log::Error("[QuestCompletion] Dropped an unreadable completion note: " + text);
        ProgressStore::DeleteKey(kPendingKey);
        ProgressStore::Save();
        return;
    }
    const std::string realm = note["realm"].get<std::string>();
    const int64_t noted = note["id"].get<int64_t>();
    // A note for no table or no quest id could never be carried out, and would hold every later
    // completion back.
    if ((realm != "Realm1" && realm != "Realm2") || noted < -32768 || noted > 32767) {
        engine::Log::Error("[QuestCompletion] Dropped a completion note for no quest: " + text);
        ProgressStore::DeleteKey(kPendingKey);
        ProgressStore::Save();
        return;
    }
    const int id = static_cast<int>(noted);
    try {
        EntityGorev::Tamamlama done =
            EntityGorev::TamamlaGorevVeZinciriIlerlet(realm, id, note["progress"].get<std::string>());
        if (done == EntityGorev::Tamamlama::GorevYok)
            engine::Log::Error(
                fmt::format("[QuestCompletion] Dropped the completion note of quest {} of {}: the "
                            "table has no such quest",
                            id, realm));
        else
            engine::Log::Info(
                fmt::format("[QuestCompletion] {} quest {} of {}, whose reward was already saved",
                            done == EntityGorev::Tamamlama::ZatenTamamdi ? "Found completed" : "Completed", id, realm));
        engine::DataFolder::ReportSave(kTablesWriter, true);
    } catch (const std::exception& e) {
        engine::DataFolder::ReportSave(kTablesWriter, false, e.what());
        engine::Log::Error(
            fmt::format("[QuestCompletion] Quest {} of {} could not be completed yet: {}", id, realm, e.what()));
        return;
    }
    ProgressStore::DeleteKey(kPendingKey);
    ProgressStore::Save();
}
