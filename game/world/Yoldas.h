#pragma once
// A companion. What is here is what the enemies use of one: its health, whether it is hired and
// alive, its current enemy, its clips and the set of enemies attacking it. Hiring, following and
// fighting belong to the companions' code.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Yoldas : public engine::Component {
    ENGINE_COMPONENT(Yoldas)
public:
    int yoldasID = 1;  // 1..5
    engine::Ref<engine::Object> suAnkiDusman;
    bool oldumu = false;
    bool oyuncuylaBirlikteMi = false;
    float yoldasCani = 100.f;
    float yoldasAzamiCani = 100.f;
    std::string yoldasSaldiriAnimasyonuIsmi_1;
    std::string yoldasSaldiriAnimasyonuIsmi_2;
    std::string idleAnimasyonuIsmi;
    std::string hitAnimasyonuIsmi;

    // Null and duplicates are ignored.
    void RegisterAttacker(engine::Object* enemy);
    void UnregisterAttacker(engine::Object* enemy);
    // The size of the attacker set; enemies destroyed meanwhile no longer count.
    int saldiranDusmanlar() const;

private:
    std::vector<engine::Ref<engine::Object>> attackers_;
};
