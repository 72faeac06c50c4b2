#pragma once
// The questless collectable spawner of the open world, parent of the crates it keeps: it numbers
// its crates by slot, pays their gold in its own range, and on its periodic check removes each
// crate that has broken and frees that slot.
#include <vector>

#include "engine/core/Component.h"

class CollectableSpawnerGorevsiz : public engine::Component {
    ENGINE_COMPONENT(CollectableSpawnerGorevsiz)
public:
    int altinAralikDegeri_1 = 20;
    int altinAralikDegeri_2 = 40;
    float kontrolAraligi = 2.f;     // seconds between checks
    std::vector<bool> doluSlotlar;  // per slot: a crate stands there

    void Kontrol();

    void Start() override;
    void Update() override;

private:
    float sayac_ = 0.f;
};
