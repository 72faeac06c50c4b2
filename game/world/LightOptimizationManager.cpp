/*
 * Decides which registered lights burn and draws the colours of dungeon scenes. Lights add and
 * remove themselves through RegisterLight and UnregisterLight; Update counts time and runs
 * CheckLights, which calls Sleep or WakeUp on them. The player comes from GameManager, and no
 * check runs until he is found. When tinting is on, a scene load draws a new light colour, applies
 * it to the registered lights and then passes the scene's name to ApplySceneOverrides.
 */
#include "game/world/LightOptimizationManager.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSettings.h"
#include "game/shell/GameManager.h"
#include "game/world/LightOptimization.h"

ENGINE_REGISTER(LightOptimizationManager) {
    t.Field("checkInterval", &LightOptimizationManager::checkInterval)
        .Field("cullingDistanceSqr", &LightOptimizationManager::cullingDistanceSqr)
        .Field("obstacleMask", &LightOptimizationManager::obstacleMask)
        .Field("overrideLightColors", &LightOptimizationManager::overrideLightColors)
        .Field("dungeonLightColor", &LightOptimizationManager::dungeonLightColor)
        .Field("overrideAmbientLight", &LightOptimizationManager::overrideAmbientLight)
        .Field("dungeonAmbientColors", &LightOptimizationManager::dungeonAmbientColors)
        .Field("overrideFogSettings", &LightOptimizationManager::overrideFogSettings)
        .Field("dungeonFogColors", &LightOptimizationManager::dungeonFogColors)
        .Field("fogDensity", &LightOptimizationManager::fogDensity);
}

namespace {

// The palette must hold at least one colour; the callers test for that before they draw.
engine::Color Pick(const std::vector<engine::Color>& palette) {
    return palette[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(palette.size())))];
}

engine::Color Opaque(engine::Color c) {
    c.a = 1.f;
    return c;
}

}  // namespace

void LightOptimizationManager::Awake() {
    if (LightOptimizationManager* running = Instance.Get(); running && running != this) {
        // The colour settings are taken over only from a manager that tints, so a plain one placed
        // in a scene does not switch the running manager's tint off. The obstacle mask is taken
        // over in either case.
        if (overrideLightColors) {
            running->overrideLightColors = true;
            running->dungeonLightColor = dungeonLightColor;
            running->overrideAmbientLight = overrideAmbientLight;
            running->dungeonAmbientColors = dungeonAmbientColors;
            running->overrideFogSettings = overrideFogSettings;
            running->dungeonFogColors = dungeonFogColors;
            running->fogDensity = fogDensity;
        }
        running->obstacleMask = obstacleMask;
        engine::Destroy(gameObject());
        // Leaving here keeps the surplus manager from becoming Instance or listening for scene
        // loads.
        return;
    }
    Instance = engine::Ref<LightOptimizationManager>(this);
    // Detached first, so that the object does not hang on a parent that belongs to the scene.
    transform().SetParent(nullptr);
    gameObject()->KeepAcrossScenes();
    sceneListener_ = engine::SceneManager::sceneLoaded.Add(this, &LightOptimizationManager::OnSceneLoaded);
}

void LightOptimizationManager::OnDestroy() {
    // A surplus manager passes through here too and must leave the running one's Instance and
    // listener alone.
    if (Instance.Get() != this) return;
    if (sceneListener_) engine::SceneManager::sceneLoaded.Remove(sceneListener_);
    sceneListener_ = 0;
    Instance = {};
}

void LightOptimizationManager::FindPlayer() {
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu) playerTransform = hub->oyuncu;
}

void LightOptimizationManager::ChooseLightColor() { currentDungeonLightColor = Pick(dungeonLightColor); }

void LightOptimizationManager::Start() {
    FindPlayer();
    if (!TintsLights()) return;
    const engine::Color& c = currentDungeonLightColor;
    // A light registered before Start may already have caused the draw. Keeping that colour gives
    // the early and the later lights the same tint.
    if (c.r == 0.f && c.g == 0.f && c.b == 0.f && c.a == 0.f) ChooseLightColor();
    ApplySceneOverrides(engine::SceneManager::GetActiveScene().name);
}

void LightOptimizationManager::RegisterLight(LightOptimization* light) {
    if (!light) return;
    for (auto& r : registeredLights)
        if (r.Get() == light) return;
    registeredLights.emplace_back(light);
    if (TintsLights()) {
        const engine::Color& c = currentDungeonLightColor;
        if (c.r == 0.f && c.g == 0.f && c.b == 0.f && c.a == 0.f) ChooseLightColor();
        light->ApplyColor(currentDungeonLightColor);
    }
    // A new light is sorted at once instead of waiting for the next check, by distance to the
    // player's position alone; the sight line is left to CheckLights.
    if (engine::Object* player = playerTransform.Get()) {
        const engine::Vector3 d = light->transform().position() - player->transform().position();
        if (engine::Vec3::SqrMagnitude(d) > cullingDistanceSqr)
            light->Sleep();
        else
            light->WakeUp();
    }
}

void LightOptimizationManager::UnregisterLight(LightOptimization* light) {
    std::erase_if(registeredLights, [light](const engine::Ref<LightOptimization>& r) { return r.Get() == light; });
}

void LightOptimizationManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    if (!TintsLights()) return;
    ChooseLightColor();
    for (auto& r : registeredLights)
        if (LightOptimization* light = r.Get()) light->ApplyColor(currentDungeonLightColor);
    ApplySceneOverrides(scene.name);
}

void LightOptimizationManager::ApplySceneOverrides(const std::string& scene) {
    // True only for names that begin with "Dungeon". Other scenes keep their own ambient light and
    // fog, even with tinting on.
    if (scene.rfind("Dungeon", 0) != 0) return;
    if (overrideAmbientLight && !dungeonAmbientColors.empty()) {
        engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
        engine::RenderSettings::ambientLight = Opaque(Pick(dungeonAmbientColors));
    }
    if (overrideFogSettings && !dungeonFogColors.empty()) {
        engine::RenderSettings::fog = true;
        engine::RenderSettings::fogMode = engine::FogMode::ExponentialSquared;
        engine::RenderSettings::fogDensity = fogDensity;
        engine::RenderSettings::fogColor = Opaque(Pick(dungeonFogColors));
    }
}

void LightOptimizationManager::Update() {
    // Without a player the frame goes to looking for him, and the timer stands still.
    if (!playerTransform) {
        FindPlayer();
        return;
    }
    timer += engine::Time::deltaTime;
    if (timer < checkInterval) return;
    // Starting again from zero means that one long frame leads to one check, not to several in a
    // row.
    timer = 0.f;
    CheckLights();
}

void LightOptimizationManager::CheckLights() {
    engine::Object* player = playerTransform.Get();
    if (!player) return;
    const engine::Vector3 eye = player->transform().position() + engine::Vector3(0.f, 1.f, 0.f);
    // The walk runs from the back and tests the index again, so it stays within bounds even if the
    // list shrinks on the way.
    for (size_t i = registeredLights.size(); i-- > 0;) {
        LightOptimization* light = i < registeredLights.size() ? registeredLights[i].Get() : nullptr;
        if (!light || !light->gameObject()->activeInHierarchy()) continue;
        const engine::Vector3 at = light->transform().position();
        // Both sides are squared, which saves a root: a light 60 across and 80 along from the eye
        // gives 3600 + 6400 = 10000, not above the default limit, so it still counts as in range.
        // Only lights in range cost a line test.
        if (engine::Vec3::SqrMagnitude(at - eye) > cullingDistanceSqr) {
            light->Sleep();
        } else if (engine::Physics::Linecast(at, eye, obstacleMask)) {
            light->Sleep();
        } else {
            light->WakeUp();
        }
    }
}
