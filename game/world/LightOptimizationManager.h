#pragma once
// The one light manager, kept across scene loads: once per `checkInterval` it examines every
// registered light and puts it to sleep when it is farther than the culling distance from the
// player's eye or hidden from it behind an obstacle layer, and wakes it when it is back in range
// and sight. With `overrideLightColors` on, every scene load tints the lights with a colour drawn
// from the palette and gives dungeon scenes a drawn ambient and fog colour.
//
// A later manager (one placed in a scene) hands its settings to the running one and goes; the
// check interval and the culling distance stay those of the running manager.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Layers.h"

namespace engine {
struct Scene;
enum class LoadSceneMode;
}  // namespace engine

class LightOptimization;

class LightOptimizationManager : public engine::Component {
    ENGINE_COMPONENT(LightOptimizationManager)
public:
    static inline engine::Ref<LightOptimizationManager> Instance;

    float checkInterval = 1.f;
    float cullingDistanceSqr = 10000.f;  // 100 m
    engine::LayerMask obstacleMask;
    bool overrideLightColors = false;
    std::vector<engine::Color> dungeonLightColor{
        {1.f, 0.68f, 0.36f, 1.f}, {0.4f, 0.8f, 1.f, 1.f}, {0.6f, 1.f, 0.4f, 1.f}, {0.8f, 0.4f, 1.f, 1.f}};
    bool overrideAmbientLight = true;
    std::vector<engine::Color> dungeonAmbientColors{{0.05f, 0.06f, 0.08f, 1.f},
                                                    {0.08f, 0.04f, 0.03f, 1.f},
                                                    {0.04f, 0.07f, 0.05f, 1.f},
                                                    {0.06f, 0.04f, 0.07f, 1.f},
                                                    {0.04f, 0.04f, 0.04f, 1.f}};
    bool overrideFogSettings = true;
    std::vector<engine::Color> dungeonFogColors{{0.4f, 0.45f, 0.55f, 1.f},
                                                {0.55f, 0.4f, 0.35f, 1.f},
                                                {0.35f, 0.5f, 0.4f, 1.f},
                                                {0.45f, 0.35f, 0.5f, 1.f},
                                                {0.45f, 0.45f, 0.45f, 1.f}};
    float fogDensity = 0.02f;
    std::vector<engine::Ref<LightOptimization>> registeredLights;
    engine::Ref<engine::Object> playerTransform;
    engine::Color currentDungeonLightColor{0.f, 0.f, 0.f, 0.f};  // all zero: none chosen yet
    float timer = 0.f;

    void RegisterLight(LightOptimization* light);
    void UnregisterLight(LightOptimization* light);
    // One examination of every registered light, as the timer runs it.
    void CheckLights();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int sceneListener_ = 0;
    bool TintsLights() const { return overrideLightColors && !dungeonLightColor.empty(); }
    void ChooseLightColor();
    void ApplySceneOverrides(const std::string& scene);
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
    void FindPlayer();
};
