/*
 * Supplies QuestSpawnerController with the collect quests in progress, and splits each row's first
 * parameter so that ReadPlace can take the spawner index and position from it.
 */
#include "game/QuestSystem/CollectablesSpawnerController.h"

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "game/QuestSystem/EntityGorev.h"

ENGINE_REGISTER(CollectablesSpawnerController) {
    t.Field("CollectablesSpawners", &CollectablesSpawnerController::CollectablesSpawners)
        .Field("CollectablesSpawners_2", &CollectablesSpawnerController::CollectablesSpawners_2);
}

std::vector<DTOGorev> CollectablesSpawnerController::ReadTable() const {
    return EntityGorev::OkuInProgressCollectGorevler();
}

bool CollectablesSpawnerController::Parse(const DTOGorev& row, int& index, engine::Vector3& at, std::string& why) {
    // "2|herb|10|0|5" becomes five parts; splitString holds them until the next row overwrites it.
    splitString = engine::Format::Split(row.GorevParametresi1, '|');
    return ReadPlace(splitString, 0, index, at, why);
}
