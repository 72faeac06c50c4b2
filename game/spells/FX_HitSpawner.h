#pragma once
// The hit spawner on each falling part of the meteor shower (and on the ice arrow). A meteor part
// passes through enemies and explodes once, where it first meets anything else: it marks the
// blast on the hero's action controller, whose flag the enemies' receivers read for 0.2 s, and
// places the explosion on the ground below it. On the ice arrow it only freezes pitcher plants.
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class VornKamera;

class FX_HitSpawner : public engine::Component {
    ENGINE_COMPONENT(FX_HitSpawner)
public:
    engine::Ref<engine::Object> Oyuncu;  // the object tagged "Player"
    engine::Template FXSpawn;            // the explosion (meteor) or ice block (ice arrow)
    float LifeTime = 0.f;                // of each explosion; 0 keeps it
    engine::Ref<VornKamera> mainKamera;
    bool hasExploded = false;  // since the part was last enabled

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // The contact counts for a meteor part: not the hero, his sword or hit helpers, no enemy.
    bool Counts(engine::Collider& other);
    void Blast(const engine::Vector3& flagPosition, bool fromGround, const engine::Vector3& contactPoint,
               const engine::Vector3& contactNormal);
    bool IsMeteorPart();
    void FreezePitcherPlant(engine::Collider& plant);
};
