#pragma once
// Starts the first-play chain "BasicTutorial" when a realm starts, once per player: the chain's end
// marks it completed. The first listed step begins the chain; the others are listed so the debug
// reset can forget them too.
#include <vector>

#include "engine/core/Component.h"
#include "game/Tutorial/TutorialStep.h"

class TutorialStarter : public engine::Component {
    ENGINE_COMPONENT(TutorialStarter)
public:
    static constexpr const char* kChainKey = "BasicTutorial";

    bool startOnStart = true;
    std::vector<TutorialStepPtr> tutorialSequence;

    void Start() override;
};
