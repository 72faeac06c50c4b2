#pragma once
// Places, once per scene load of a realm, the spawner of the gatherables of every "collect" quest in progress; P1 reads
// "spawner|itemTag|x|y|z".
#include "game/QuestSystem/QuestSpawnerController.h"

class CollectablesSpawnerController : public QuestSpawnerController {
    ENGINE_COMPONENT(CollectablesSpawnerController)
public:
    std::vector<engine::Template> CollectablesSpawners;  // "Realm1", by spawner index
    std::vector<bool> spawnerOlustuMu;
    std::vector<engine::Template> CollectablesSpawners_2;  // "Realm2"
    std::vector<bool> spawnerOlustuMu_2;
    std::vector<DTOGorev> yardimciListInProgressCollectGorevler;

protected:
    const char* Who() const override { return kTypeName; }
    std::vector<engine::Template>& Templates(bool realm2) override {
        return realm2 ? CollectablesSpawners_2 : CollectablesSpawners;
    }
    std::vector<bool>& Made(bool realm2) override { return realm2 ? spawnerOlustuMu_2 : spawnerOlustuMu; }
    std::vector<DTOGorev>& Rows() override { return yardimciListInProgressCollectGorevler; }
    std::vector<DTOGorev> ReadTable() const override;
    bool Parse(const DTOGorev& row, int& index, engine::Vector3& at, std::string& why) override;
};
