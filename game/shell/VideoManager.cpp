/*
 * Start leaves this scene at once in a debug build and does nothing in other builds.
 */
#include "game/shell/VideoManager.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"

ENGINE_REGISTER(VideoManager) {}

void VideoManager::Start() {
    if (engine::Application::isDebugBuild) engine::SceneManager::LoadScene("Loading");
}
