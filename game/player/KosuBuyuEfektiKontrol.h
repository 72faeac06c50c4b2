#pragma once
// The flame sprint's particles on the hero: a pair of particle systems, chosen by the stored
// sprint enchant, that play while the sprint runs. The choice is reset to the first pair at every
// start, so the first pair is what shows.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class ParticleSystem;
}
class OyuncuMekanikleriUI;

class KosuBuyuEfektiKontrol : public engine::Component {
    ENGINE_COMPONENT(KosuBuyuEfektiKontrol)
public:
    engine::Ref<engine::Object> Player;
    std::vector<engine::Ref<engine::ParticleSystem>> listKosuEnchant;  // laid out as pairs
    int secilenEnchant = 0;
    uint8_t secilenIlkEnchantSirasi = 0, secilenIkinciEnchantSirasi = 1;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<engine::ParticleSystem> kosuEfekti_0, kosuEfekti_1;

    void BaslatHizliKosmaEfekti();
    void BitirHizliKosmaEfekti();

    void Start() override;
};
