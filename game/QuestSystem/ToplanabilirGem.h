#pragma once
// Gems lying in the world: the player who touches them gains `gemDegeri` gems (at least one), stored
// at once, with the gem sound and the amount drifting down the HUD; the pickup is gone.
#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ToplanabilirGem : public engine::Component {
    ENGINE_COMPONENT(ToplanabilirGem)
public:
    engine::Ref<engine::Object> tiklamaDenetleyici;
    engine::AudioClipPtr GemSesi;
    engine::Template GemKazandinText;
    engine::Ref<engine::Object> GamePanel;
    int gemDegeri = 5;
    int mobdanDusenGem = 0;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool picked_ = false;
};
