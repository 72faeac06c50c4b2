#pragma once
// The gatherables of one "collect" quest of the quest table, created by the collect controller where
// the quest's parameters say: it lays the quest's objects out once at its spawn points (gathered ones
// are not replaced) and, once the quest is completed, parks the beacon and is gone with what is
// left. The enabled spawners are listed in `ActiveSpawners` for the guidance.
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/QuestSystem/DTOGorev.h"

class CollectablePool;
class OyuncuGorevKontrol;

class CollectablesSpawner : public engine::Component {
    ENGINE_COMPONENT(CollectablesSpawner)
public:
    engine::Ref<engine::Object> Oyuncu;
    engine::Template toplanabilirItem;
    int aitOlduguGorevID = 0;
    std::vector<engine::Ref<engine::Object>> SpawnerKonumu;
    std::vector<engine::Ref<engine::Object>> toplanabilirItemler;
    std::vector<bool> olusturulabilirMi;
    bool yokEdildiMi = true;
    bool olusturulduMu = false;
    DTOGorev yardimciDTOGorev;
    engine::Ref<CollectablePool> collectablePool;
    bool poolInitialized = false;
    engine::Ref<OyuncuGorevKontrol> cachedOyuncuGorevKontrol;

    static inline std::vector<engine::Ref<CollectablesSpawner>> ActiveSpawners;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void FindPlayer();
    void BuildPool();
    bool _rowRead = false;
};
