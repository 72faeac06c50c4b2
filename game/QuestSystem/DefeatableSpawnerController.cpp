/*
 * Supplies the shared quest spawner logic with the active realm's in-progress defeat quests, and
 * accepts only rows whose second parameter asks for a spawner.
 */
#include "game/QuestSystem/DefeatableSpawnerController.h"

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "game/QuestSystem/EntityGorev.h"

ENGINE_REGISTER(DefeatableSpawnerController) {
    t.Field("DefeatableSpawners", &DefeatableSpawnerController::DefeatableSpawners)
        .Field("DefeatableSpawners_2", &DefeatableSpawnerController::DefeatableSpawners_2);
}

std::vector<DTOGorev> DefeatableSpawnerController::ReadTable() const {
    return EntityGorev::OkuInProgressDefeatGorevler();
}

bool DefeatableSpawnerController::Parse(const DTOGorev& row, int& index, engine::Vector3& at, std::string& why) {
    splitString = engine::Format::Split(row.GorevParametresi2, '|');
    // The size test runs first so that field 5 exists: "5|0|1|2|3|1|4" passes, while
    // "5|0|1|2|3|0|4" is declined.
    if (splitString.size() < 6 || splitString[5] != "1") return false;
    return ReadPlace(splitString, 6, index, at, why);
}
