#pragma once
// A trigger on the hero's weapon: while it touches an enemy's hit collider the action controller
// knows that a basic attack can land. The object carrying it is named "VurusSesineYardimci", the
// name by which an enemy recognises the weapon's trigger.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuMekanikleriUI;

class VurusSesineYardimci : public engine::Component {
    ENGINE_COMPONENT(VurusSesineYardimci)
public:
    engine::Ref<engine::Object> Oyuncu;  // the player; the weapon's owner when not set
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
