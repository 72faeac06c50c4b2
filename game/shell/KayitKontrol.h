#pragma once
// Puts the stored gold and level on the player when it starts.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KayitKontrol : public engine::Component {
    ENGINE_COMPONENT(KayitKontrol)
public:
    engine::Ref<engine::Object> Oyuncu;

    // Gold from "SkorInt" [300], level from "OyuncuLeveli" [1].
    void Yukle();
    void Start() override;
};
