#pragma once
// The experience pickup text: shows the amount authored with its template, drifts down the screen
// and fades, in game time. It never removes itself; its creator does.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class YaziyiAsagiyaKaydirTecrube : public engine::Component {
    ENGINE_COMPONENT(YaziyiAsagiyaKaydirTecrube)
public:
    int tecrubeMiktari = 50;
    engine::Vector3 yardimciVektor{0.f};
    engine::Color yardimciColor{1.f};

    static constexpr float kFallSpeed = 30.f;
    static constexpr float kFadeSpeed = 0.2f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The line is built again only when the amount or the language changed since it was shown.
    bool _dirty = true;
    int _shownAmount = 0;
    int _languageListener = 0;
};
