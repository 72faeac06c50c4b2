/*
 * Looks through the direct children by name once in Start, then deactivates the match in any
 * debug-build frame that finds it active.
 */
#include "game/shell/ChildiKaldir.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"

ENGINE_REGISTER(ChildiKaldir) { t.Field("aChild", &ChildiKaldir::aChild); }

void ChildiKaldir::Start() {
    // There is no break, so the last of several matching children wins.
    for (engine::Transform* child : transform().children())
        if (child->gameObject()->name == "OyuncuCanvas") aChild = engine::Ref<engine::Object>(child->gameObject());
}

void ChildiKaldir::Update() {
    if (!engine::Application::isDebugBuild) return;
    if (engine::Object* child = aChild.Get(); child && child->activeSelf()) child->SetActive(false);
}
