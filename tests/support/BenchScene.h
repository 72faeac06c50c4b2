#pragma once
// The common start of a scene benchmark: a fresh runtime on a content folder, a main camera and a
// scaled HUD canvas; or the game's own "Realm1" as the menu leaves it, on a fresh data folder.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Object.h"
#include "engine/store/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/store/Stores.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/FloatingTextPool.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "tests/support/Build.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

// Returns the HUD's object.
inline engine::Object* FreshSceneWithHud(const std::string& contentDir) {
    engine::Runtime::Get().Reset();
    engine::Paths::SetContent(contentDir);
    engine::Content::ClearCache();
    engine::Content::Install();
    engine::Object* cam = engine::Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    engine::Object* hud = engine::Object::Create("HUD");
    hud->AddComponent<engine::RectTransform>();
    hud->AddComponent<engine::Canvas>();
    hud->AddComponent<engine::CanvasScaler>();
    return hud;
}

// The HUD's pool of floating damage numbers, fifty made up front.
inline FloatingTextPool* DamageTextPool(engine::Object* hud) {
    return Build<FloatingTextPool>(
        "TextPool",
        [](FloatingTextPool& p) {
            p.floatingTextPrefab = engine::Template{"ui/DamageText"};
            p.initialPoolSize = 50;
        },
        &hud->transform());
}

// Loads "Realm1" on a new, empty data folder (the one of the call before is removed), after `seed`
// has written whatever progress the benchmark starts from, and runs two frames. Returns the hero, or
// null when the realm did not load.
inline engine::Object* LoadRealm1(const char* dataDirPrefix, const std::function<void()>& seed = {}) {
    engine::Runtime::Get().Reset();
    static std::filesystem::path previous;
    std::error_code ec;
    if (!previous.empty()) std::filesystem::remove_all(previous, ec);
    previous = MakeTempDir(dataDirPrefix);
    const std::string dir = previous.string();
    ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
    engine::PlainStore::Reload();
    engine::ProgressStore::Reload();
    if (seed) seed();
    static bool installed = engine::Content::Install();
    if (!installed) return nullptr;
    DungeonStateManager::Initialize();
    if (!engine::SceneManager::LoadScene("Realm1")) return nullptr;
    engine::Runtime::Get().RunFrames(2, 1.f / 60.f);
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->oyuncu.Get() : nullptr;
}

}  // namespace testing_support
