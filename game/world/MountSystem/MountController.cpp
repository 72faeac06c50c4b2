#include "game/world/MountSystem/MountController.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

ENGINE_REGISTER(MountController) {
    t.Field("isMounted", &MountController::isMounted)
        .Method("ToggleMount", &MountController::ToggleMount)
        .Method("Dismount", &MountController::Dismount);
}

namespace {
void Refuse(const char* key, const char* fallback) {
    std::string text = VyLocalization::Get(key);
    if (text == key) text = fallback;
    if (WarningUI* toast = WarningUI::Instance.Get()) toast->ShowWarningMessage(text);
}
}  // namespace

void MountController::ToggleMount() {
    if (isMounting || engine::Time::time - lastDismountTime_ < 1.0) return;
    if (isMounted) {
        Dismount();
        return;
    }
    if (const OyuncuMekanikleriUI* m = GetComponent<OyuncuMekanikleriUI>()) {
        if (m->oyuncuKavgadaMi) return Refuse("UI_Warn_InCombat", "You are in combat!");
        if (m->isMining) return Refuse("UI_Warn_NoMountMining", "You cannot mount while mining!");
    }
    if (!mountData) return;
    isMounted = true;
    OnMounted.Invoke(mountData);
}

void MountController::Dismount() {
    if (!isMounted) return;
    isMounted = false;
    lastDismountTime_ = engine::Time::time;
    OnDismounted.Invoke();
}
