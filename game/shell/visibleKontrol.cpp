/*
 * Polls two keys each frame and switches only the renderer, so the object stays active and can
 * still see the key that shows it again.
 */
#include "game/shell/visibleKontrol.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REGISTER(visibleKontrol) {}

void visibleKontrol::Update() {
    if (!engine::Application::isDebugBuild) return;
    auto* mesh = GetComponent<engine::MeshRenderer>();
    if (!mesh) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::X)) mesh->SetEnabled(false);
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) mesh->SetEnabled(true);
}
