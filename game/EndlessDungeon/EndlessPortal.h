#pragma once
// The exit portal the generator places on an endless floor: locked (light-blue marker, locked
// offer) until the floor's objective is met, then open (green, the quest target and beacon on
// it), taken through the victory panel or, without one, straight back to the realm.
#include <string>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

class MapMarker2;
namespace engine {
class ParticleSystem;
}

enum class EndlessPortalType { SafeExit, DeeperDescent };
ENGINE_ENUM_NAMES(EndlessPortalType, "SafeExit", "DeeperDescent");

class EndlessPortal : public engine::Component {
    ENGINE_COMPONENT(EndlessPortal)
public:
    EndlessPortalType portalType = EndlessPortalType::DeeperDescent;
    std::string realmSceneName = "Realm1";
    std::string realmSpawnPoint = "RETURN_FROM_DUNGEON";
    engine::Ref<engine::ParticleSystem> portalParticles;
    engine::Color safePortalColor{0.f, 1.f, 0.f, 1.f};
    engine::Color descentPortalColor{0.8f, 0.1f, 0.9f, 1.f};
    bool _playerInRange = false;
    engine::Ref<MapMarker2> portalMarker;
    static inline engine::Texture2DPtr _portalDotSprite;

    void ApplyPortalColor();
    void SetupMapMarker();
    void SetAsDynamicQuestTarget();
    // A 24 x 24 white dot, made once and shared by every portal.
    static engine::Texture2DPtr CreatePortalDotSprite();
    void OnFloorCompletedHandler();
    void OnInteract();

    // The locked offer's text while the floor is open: kills, or the boss.
    static std::string LockedText();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
