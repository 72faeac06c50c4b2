#pragma once
// A gold pile lying in the world: the player who touches it gains its value give or take 10,
// raised by his gold-find talent, with a gold text and a coin sound, and the pile is gone.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

class ToplanabilirAltin : public engine::Component {
    ENGINE_COMPONENT(ToplanabilirAltin)
public:
    int altinDegeri = 50;
    engine::AudioClipPtr altinSesi;

    // The gold one pickup pays: a uniform draw from `altinDegeri` ± 10, raised by the bonus percent.
    static int Payout(int altinDegeri, float goldFindBonus);

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool picked_ = false;
};
