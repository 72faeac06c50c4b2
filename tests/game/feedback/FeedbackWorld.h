/*
 * Switches content to the fixture folder, loads the First scene, then puts a camera and a HUD
 * canvas in it; TearDown undoes the content switch. Build creates an object between
 * BeginConstruction and EndConstruction and runs the caller's setup on the component in that span.
 * MakeTextPool and MakeFeedback rest on Build and on the canvas, so a derived fixture must run
 * this SetUp before calling them. The pool is made first because the manager is given it as a
 * field.
 */
#pragma once
// A small gameplay scene for the feedback tests: fixture content, a main camera at the origin
// looking along +Z, a HUD canvas with the text pool, and helpers to build components with their
// fields in place before they wake.
#include <functional>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/store/Paths.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/FloatingTextPool.h"
#include "game/shell/FeedbackManager.h"
#include "tests/support/TestWorld.h"

class FeedbackWorld : public testing_support::TestWorld {
protected:
    engine::Camera* camera = nullptr;
    engine::Object* canvas = nullptr;

    void SetUp() override {
        TestWorld::SetUp();
        // The path is changed before the cache is cleared and Install runs, so what gets installed
        // comes from the fixture folder and not from templates cached earlier.
        engine::Paths::SetContent(Fixture("feedback/content"));
        engine::Content::ClearCache();
        ASSERT_TRUE(engine::Content::Install());
        engine::SceneManager::LoadScene("First");
        Step();
        engine::Object* cam = engine::Object::Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<engine::Camera>();
        canvas = engine::Object::Create("HUD");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
    }
    void TearDown() override {
        engine::Paths::SetContent("");
        engine::Content::ClearCache();
        TestWorld::TearDown();
    }

    // Adds a component whose fields `setup` writes before its Awake runs.
    template <class T>
    T* Build(const std::string& name, std::function<void(T&)> setup = {}, engine::Transform* parent = nullptr) {
        // Setup has to run before EndConstruction: a field written on the returned pointer would
        // come too late for an Awake that reads it.
        rt().BeginConstruction();
        engine::Object* o = engine::Object::Create(name, parent);
        T* c = o->AddComponent<T>();
        if (setup) setup(*c);
        rt().EndConstruction();
        return c;
    }

    FloatingTextPool* MakeTextPool(int initial = 20, int max = 50) {
        // Capturing by reference is fine here, since Build calls the lambda before it returns and
        // keeps no copy.
        return Build<FloatingTextPool>("TextPool", [&](FloatingTextPool& p) {
            p.floatingTextPrefab = engine::Template{"ui/DamageText"};
            p.initialPoolSize = initial;
            p.maxPoolSize = max;
        }, &canvas->transform());
    }

    FeedbackManager* MakeFeedback(FloatingTextPool* pool) {
        return Build<FeedbackManager>("Feedback", [&](FeedbackManager& f) {
            f.floatingTextPrefab = engine::Template{"ui/DamageText"};
            f.floatingTextParent = canvas;
            f.floatingTextPool = pool;
        });
    }

    static bool LogHas(const std::string& part) { return engine::Log::Contains(part); }
};
