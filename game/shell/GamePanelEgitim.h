#pragma once
// The older in-game guidance panel: it keeps its pages hidden, and its buttons do nothing.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class GamePanelEgitim : public engine::Component {
    ENGINE_COMPONENT(GamePanelEgitim)
public:
    std::vector<engine::Ref<engine::Object>> EgitimPanelleri;
    engine::Ref<engine::Object> Interface, GamePanel, EgitimPanel;
    engine::AudioClipPtr sfxButon;
    int acikOlanPanel = 0;

    void btnSkipEgitimPaneli_OnClick() {}
    void BtnEgitimPaneliniGerilet_OnClick() {}
    void BtnEgitimPaneliniIlerlet_OnClick() {}

    void Start() override;
    void Update() override;
};
