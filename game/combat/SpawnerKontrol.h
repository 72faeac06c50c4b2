#pragma once
// A region switch: its children (spawners or groups of them) are on while the player is within
// `bolgeSpawnerMesafesi` and off beyond it. A change is noted at once and carried out one frame's
// duration later, all children in one go; at exactly the distance nothing changes.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class SpawnerKontrol : public engine::Component {
    ENGINE_COMPONENT(SpawnerKontrol)
public:
    engine::Ref<engine::Object> oyuncu;
    float bolgeSpawnerMesafesi = 250.f;
    bool bolgeSpawneriAktifMi = true;

    void ChildleriAktiflestir();
    void ChildleriPasiflestir();

    void Start() override;
    void Update() override;

private:
    engine::Routine SwitchAfterAFrame(bool on);
};
