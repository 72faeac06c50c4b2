#pragma once
// Places, once per scene load of a realm, the spawner of the enemies of every "defeat" quest in progress that asks for
// a spawner; P2 reads "required|count|x|y|z|needsSpawner|spawner" and only needsSpawner 1 asks.
#include "game/QuestSystem/QuestSpawnerController.h"

class DefeatableSpawnerController : public QuestSpawnerController {
    ENGINE_COMPONENT(DefeatableSpawnerController)
public:
    std::vector<engine::Template> DefeatableSpawners;  // "Realm1", by spawner index
    std::vector<bool> spawnerOlustuMu;
    std::vector<engine::Template> DefeatableSpawners_2;  // "Realm2"
    std::vector<bool> spawnerOlustuMu_2;
    std::vector<DTOGorev> yardimciListInProgressDefeatGorevler;

protected:
    const char* Who() const override { return kTypeName; }
    std::vector<engine::Template>& Templates(bool realm2) override {
        return realm2 ? DefeatableSpawners_2 : DefeatableSpawners;
    }
    std::vector<bool>& Made(bool realm2) override { return realm2 ? spawnerOlustuMu_2 : spawnerOlustuMu; }
    std::vector<DTOGorev>& Rows() override { return yardimciListInProgressDefeatGorevler; }
    std::vector<DTOGorev> ReadTable() const override;
    bool Parse(const DTOGorev& row, int& index, engine::Vector3& at, std::string& why) override;
};
