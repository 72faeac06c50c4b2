#pragma once
// The door of the magic tower in the realm: while the hero stands in it the HUD offers to enter,
// and the tap changes the scene to the tower through the gameplay hub.
#include <string>

#include "engine/core/Component.h"

class BuyuluKuleGirisi : public engine::Component {
    ENGINE_COMPONENT(BuyuluKuleGirisi)
public:
    std::string sahneAdi = "BuyuluKule";
    std::string girisNoktasi = "BuyuluKule_Entrance";
    std::string butonYaziKeyi = "UI_EnterTower";

    void Gir();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
