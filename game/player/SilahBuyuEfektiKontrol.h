#pragma once
// The fire-sword enchant's glow on the equipped weapon: shown, placed for the weapon, with an extra
// effect under this object, while the action controller's enchant flag is set; hidden otherwise.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class OyuncuMekanikleriUI;

class SilahBuyuEfektiKontrol : public engine::Component {
    ENGINE_COMPONENT(SilahBuyuEfektiKontrol)
public:
    engine::Ref<engine::Object> Player;
    engine::Ref<engine::Object> EquipmentKontrol;  // the equipment holder, when the game has one
    // Element 0: the glow; element 1: the original of the extra effect made while the enchant lasts.
    std::vector<engine::Ref<engine::Object>> listSilahEnchant;
    int secilenEnchant = 0;
    // Local placement of the glow, per weapon item index.
    std::vector<engine::Vector3> SilahEfektPozisyonlari;
    std::vector<engine::Vector3> SilahEfektRotasyonlari;
    engine::Ref<engine::Object> yardimciObje2;  // the extra effect instance
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;

    engine::Routine BekleVeYokEt(float Zaman, engine::Ref<engine::Object> yokEdilecekObje);

    void Start() override;
    void Update() override;

private:
    // The worn look's index within the weapons (0 without an appearance shop), or -1 with none worn.
    int EquippedWeaponIndex() const;
};
