#pragma once
// The common start of a scene benchmark: a fresh runtime on a content folder, a main camera and a
// scaled HUD canvas.
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Object.h"
#include "engine/store/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/FloatingTextPool.h"
#include "tests/support/Build.h"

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

}  // namespace testing_support
