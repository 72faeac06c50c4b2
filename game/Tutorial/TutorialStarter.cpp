#include "game/Tutorial/TutorialStarter.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "game/Tutorial/TutorialManager.h"

ENGINE_REGISTER(TutorialStarter) {
    t.Field("startOnStart", &TutorialStarter::startOnStart)
        .Field("tutorialSequence", &TutorialStarter::tutorialSequence);
}

void TutorialStarter::Start() {
    TutorialManager* manager = TutorialManager::Instance.Get();
    if (!startOnStart || !manager || manager->IsTutorialCompleted(kChainKey)) return;
    if (tutorialSequence.empty() || !tutorialSequence.front()) {
        engine::Log::Warning(
            "Tutorial sequence is empty. Please generate or assign steps via the Context Menu 'Generate Default "
            "Assets'.");
        return;
    }
    // The scene's components start in an order of the engine's choosing: the elements that have not
    // registered yet do so now, so the first step finds its target.
    manager->GatherTargets();
    manager->StartTutorial(tutorialSequence.front(), kChainKey);
}
