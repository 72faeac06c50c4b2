#pragma once
// The player's quest component. What is here is what an enemy's death writes into it (the kill and
// quest-complete banners' flags, the tracked quest, the cached quest rows, the request to refresh
// the caches, the quest-complete sound) and the quest giver the HUD has selected. Driving quests
// belongs to the quest code.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/QuestSystem/DTOGorev.h"

class OyuncuGorevKontrol : public engine::Component {
    ENGINE_COMPONENT(OyuncuGorevKontrol)
public:
    float sayacDusmanKesildi = 0.f;
    bool dusmanKesildiGosterilsinMi = false;
    bool gorevTamamlandiYazCrCalissinMi = false;
    int trackedQuestID = 0;
    std::vector<DTOGorev> yardimciListOkuInProgress;
    DTOGorev yardimciListOkuGorevGorevIDIle;
    bool cachelerGuncellensinMi = false;            // a refresh window is open
    bool cacheGuncelleCoroutineCalissinMi = false;  // request to open one
    std::vector<engine::AudioClipPtr> sfxButonlar;  // 0: the quest-complete sound
    engine::Ref<engine::Object> suAnSeciliGorevVeren;
};
