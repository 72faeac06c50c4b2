#pragma once
// The riding controller on the player object. The movement adds one when the player has none and
// listens to its mount-up and dismount notices; the action controller asks it whether the player
// rides before every attack or spell; the HUD's mount button toggles it.
//
// What is here is what those rely on: the riding flags, the two notices, the toggle and the
// dismount. Mounting is immediate on the controller's own mount; the mount-up sequence (summon,
// cast bar), the mount collection's selected mount and the mount's model belong to the rest of
// the riding code.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/world/MountSystem/MountData.h"

class MountController : public engine::Component {
    ENGINE_COMPONENT(MountController)
public:
    bool isMounted = false;   // the player rides
    bool isMounting = false;  // the mount-up sequence runs
    MountDataPtr mountData;   // the controller's own mount

    engine::Event<MountDataPtr> OnMounted;  // the rider sits on the mount
    engine::Event<> OnDismounted;           // the rider has left it

    // Mounts on foot, dismounts when riding. Ignored while mounting and within 1 s of a dismount;
    // on foot it refuses in combat and while mining, with a toast.
    void ToggleMount();
    // Leaves the mount when riding; nothing otherwise.
    void Dismount();

private:
    double lastDismountTime_ = -1e9;
};
