#pragma once
// The swing trail of the fire-sword enchant: the chosen trail emits while the action controller's
// enchant flag is set, and stops otherwise.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class ParticleSystem;
}
class OyuncuMekanikleriUI;

class SilahSavurmaEfektiKontrol : public engine::Component {
    ENGINE_COMPONENT(SilahSavurmaEfektiKontrol)
public:
    engine::Ref<engine::Object> Player;
    engine::Ref<engine::Object> EquipmentKontrol;
    std::vector<engine::Vector3> SilahEfektPozisyonlari;
    std::vector<engine::Vector3> SilahEfektRotasyonlari;
    std::vector<engine::Ref<engine::ParticleSystem>> listKosuEnchant;  // one trail per variant
    int secilenEnchant = 0;
    uint8_t secilenEnchantSirasi = 0;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;

    void Start() override;
    void Update() override;
};
