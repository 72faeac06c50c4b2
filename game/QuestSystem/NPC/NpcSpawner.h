#pragma once
// A spawn point of a group of villagers: while the player is nearer than `SpawnerMesafesi` the group
// stands at its slots (each villager walking its slot's route), and beyond it the group is gone.
// Villager i stands at slot i; a template without its slot is skipped.
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class NpcSpawner : public engine::Component {
    ENGINE_COMPONENT(NpcSpawner)
public:
    std::vector<engine::Template> Npcler;
    std::vector<engine::Ref<engine::Object>> NpcSlotlari;
    float SpawnerMesafesi = 60.f;
    engine::Ref<engine::Object> YardimciObje;
    bool olusturulabilirMi = true;
    engine::Ref<engine::Object> _myTransform, _oyuncuTransform;

    void Start() override;
    void Update() override;

private:
    bool _told = false;
};
