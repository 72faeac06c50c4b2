#pragma once
// Developer aid of the early test scene: a short tap on the villager ("koylu"), the elder ("elder")
// or one of the five healing herbs ("SifaliBitki_1" to "_5") sets its flag; the villager's and the
// elder's flags last one frame. Nothing reads them. Listens only in a developer build.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class TapController : public engine::Component {
    ENGINE_COMPONENT(TapController)
public:
    bool koyluyeTiklandiMi = false;
    bool eldereTiklandiMi = false;
    std::array<bool, 5> sifaliBitkiyeTiklandiMi{};

    void koylu_tap();
    void elder_tap();
    void sifaliBitki_1Tap();
    void sifaliBitki_2Tap();
    void sifaliBitki_3Tap();
    void sifaliBitki_4Tap();
    void sifaliBitki_5Tap();
    void x_tap();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnTap(engine::Vector2 screenPoint);
    int _listener = 0;
};
