#include "game/world/Yoldas.h"

#include <algorithm>

#include "engine/content/Register.h"

ENGINE_REGISTER(Yoldas) {
    t.Field("yoldasID", &Yoldas::yoldasID)
        .Field("oldumu", &Yoldas::oldumu)
        .Field("oyuncuylaBirlikteMi", &Yoldas::oyuncuylaBirlikteMi)
        .Field("yoldasCani", &Yoldas::yoldasCani)
        .Field("yoldasAzamiCani", &Yoldas::yoldasAzamiCani)
        .Field("yoldasSaldiriAnimasyonuIsmi_1", &Yoldas::yoldasSaldiriAnimasyonuIsmi_1)
        .Field("yoldasSaldiriAnimasyonuIsmi_2", &Yoldas::yoldasSaldiriAnimasyonuIsmi_2)
        .Field("idleAnimasyonuIsmi", &Yoldas::idleAnimasyonuIsmi)
        .Field("hitAnimasyonuIsmi", &Yoldas::hitAnimasyonuIsmi);
}

void Yoldas::RegisterAttacker(engine::Object* enemy) {
    if (!enemy) return;
    std::erase_if(attackers_, [](const engine::Ref<engine::Object>& r) { return !r; });
    for (auto& r : attackers_)
        if (r.Get() == enemy) return;
    attackers_.emplace_back(enemy);
}

void Yoldas::UnregisterAttacker(engine::Object* enemy) {
    std::erase_if(attackers_, [enemy](const engine::Ref<engine::Object>& r) { return !r || r.Get() == enemy; });
}

int Yoldas::saldiranDusmanlar() const {
    return static_cast<int>(std::count_if(attackers_.begin(), attackers_.end(),
                                          [](const engine::Ref<engine::Object>& r) { return static_cast<bool>(r); }));
}
