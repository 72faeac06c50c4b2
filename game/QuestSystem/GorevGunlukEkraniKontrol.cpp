#include "game/QuestSystem/GorevGunlukEkraniKontrol.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"

ENGINE_REGISTER(GorevGunlukEkraniKontrol) { t.Field("trackedQuestID", &GorevGunlukEkraniKontrol::trackedQuestID); }

void GorevGunlukEkraniKontrol::Awake() { engine::ClaimInstance(Instance, this); }

void GorevGunlukEkraniKontrol::OnDestroy() { engine::ReleaseInstance(Instance, this); }
