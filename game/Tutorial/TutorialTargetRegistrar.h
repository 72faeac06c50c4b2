#pragma once
// Puts the interface element it sits on into the tutorial's registry under `targetID`, so that steps
// can spotlight it, and takes it out again when destroyed. The HUD outlives a realm and its
// tutorial manager: a realm's new manager asks the HUD's registrars to register with it again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class TutorialManager;

class TutorialTargetRegistrar : public engine::Component {
    ENGINE_COMPONENT(TutorialTargetRegistrar)
public:
    std::string targetID;

    // Registers with the scene's manager unless already registered with it. `report` logs why
    // it cannot (as at start); a manager gathering its targets asks silently.
    void Register(bool report = false);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<TutorialManager> registeredWith_;
};
