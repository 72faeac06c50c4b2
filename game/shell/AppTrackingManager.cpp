/*
 * Logs that the tracking request does not apply here, once on Awake and again whenever
 * RequestAuthorization is called.
 */
#include "game/shell/AppTrackingManager.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"

ENGINE_REGISTER(AppTrackingManager) { t.Method("RequestAuthorization", &AppTrackingManager::RequestAuthorization); }

void AppTrackingManager::Awake() { RequestAuthorization(); }

void AppTrackingManager::RequestAuthorization() {
    engine::Log::Info("App Tracking Transparency is only applicable on iOS.");
}
