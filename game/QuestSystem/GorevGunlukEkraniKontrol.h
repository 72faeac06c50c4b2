#pragma once
// The quest journal. What is here is its tracked quest, which a completed defeat quest moves on;
// the journal's pages belong to the quest code.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class GorevGunlukEkraniKontrol : public engine::Component {
    ENGINE_COMPONENT(GorevGunlukEkraniKontrol)
public:
    static inline engine::Ref<GorevGunlukEkraniKontrol> Instance;
    int trackedQuestID = 0;

    void Awake() override;
    void OnDestroy() override;
};
