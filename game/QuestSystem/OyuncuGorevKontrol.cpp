#include "game/QuestSystem/OyuncuGorevKontrol.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(OyuncuGorevKontrol) {
    t.Field("trackedQuestID", &OyuncuGorevKontrol::trackedQuestID).Field("sfxButonlar", &OyuncuGorevKontrol::sfxButonlar);
}
