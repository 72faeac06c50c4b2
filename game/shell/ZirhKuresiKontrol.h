#pragma once
// The magic-shield sphere around the hero: it fades in over about 2.5 s of game time while the
// shield is up and fades out at the same rate when it ends, then hides.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"

namespace engine {
class Renderer;
}
class OyuncuMekanikleriUI;

class ZirhKuresiKontrol : public engine::Component {
    ENGINE_COMPONENT(ZirhKuresiKontrol)
public:
    engine::Ref<engine::Object> Player;
    std::vector<engine::MaterialPtr> listZirhKuresiTuru;
    int secilenZirhKuresi = 0;
    uint8_t secilenZirhKuresiSirasi = 0;
    float zirhKuresiTintDegeri = 0.f, zirhKuresiCoreDegeri = 0.f;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<engine::Renderer> cachedRenderer;
    engine::MaterialPtr cachedMaterial;

    void Start() override;
    void Update() override;
};
