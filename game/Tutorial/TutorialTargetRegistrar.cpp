/*
 * Enters its object's RectTransform in the tutorial manager's registry at start and removes it on
 * destruction. It remembers which manager it registered with, so repeated calls cost nothing while
 * a new manager still gets the entry.
 */
#include "game/Tutorial/TutorialTargetRegistrar.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/Tutorial/TutorialManager.h"

ENGINE_REGISTER(TutorialTargetRegistrar) { t.Field("targetID", &TutorialTargetRegistrar::targetID); }

void TutorialTargetRegistrar::Start() { Register(true); }

void TutorialTargetRegistrar::Register(bool report) {
    TutorialManager* manager = TutorialManager::Instance.Get();
    // A new manager differs from the remembered one, so registration runs again for it; having no
    // manager falls through to the reports below.
    if (manager && registeredWith_.Get() == manager) return;
    const std::string& name = gameObject()->name;
    if (targetID.empty()) {
        if (report) engine::Log::Warning("[TutorialTargetRegistrar] targetID is empty on " + name);
        return;
    }
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) {
        if (report) engine::Log::Error("[TutorialTargetRegistrar] No RectTransform on " + name);
        return;
    }
    if (!manager) {
        if (report)
            engine::Log::Warning("[TutorialTargetRegistrar] No TutorialManager existed when " + name + " started");
        return;
    }
    manager->RegisterTarget(targetID, rect);
    // Remembered only after success, so an attempt that failed earlier is tried again on the next
    // call.
    registeredWith_ = engine::Ref<TutorialManager>(manager);
}

void TutorialTargetRegistrar::OnDestroy() {
    TutorialManager* manager = TutorialManager::Instance.Get();
    // With no manager left there is no registry to clean up.
    if (!manager || targetID.empty()) return;
    // A copy of the HUD that gives way to the kept one must not take the kept element's entry along.
    auto* rect = GetComponent<engine::RectTransform>();
    engine::RectTransform* registered = manager->GetTarget(targetID);
    if (!registered || registered == rect) manager->UnregisterTarget(targetID);
}
