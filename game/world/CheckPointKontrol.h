#pragma once
// A checkpoint area of a realm: a trigger volume that, while the hero's helper
// collider
// ("OyuncuYardimciCollider") stands in it, records its area number on the stats
// record and in the plain store under the realm's key, so a respawn or a later
// load puts him back at one of the area's points.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuUI;

class CheckPointKontrol : public engine::Component {
    ENGINE_COMPONENT(CheckPointKontrol)
public:
    int checkPointColliderSirasi = 0;  // the area number, 1 to 4
    engine::Ref<OyuncuUI> _oyuncuUI;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
};
