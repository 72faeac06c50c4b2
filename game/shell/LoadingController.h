#pragma once
// The boot scene's controller: prepares the process (frame rate, screen sleep, language), starts
// the analytics service's dependency check and, beside it without waiting for it, fades the
// preloader in, loads "MainMenu" with its activation held back while the bar follows the progress,
// fades out and lets the menu in. The check is given 3 s; its failure or silence only leaves
// analytics off.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/services/Analytics.h"

namespace engine {
class Image;
}

class LoadingController : public engine::Component {
    ENGINE_COMPONENT(LoadingController)
public:
    engine::Ref<engine::Object> preloaderPanel;
    engine::Ref<engine::Object> loadingBarFillTransform;
    engine::Ref<engine::Image> loadingBarFillImage;
    engine::Ref<engine::Object> fadeInObject;
    engine::Ref<engine::Object> fadeOutObject;
    std::shared_ptr<engine::SceneLoadOperation> asyncOperation;

    // The stored language name for a device language ("ENGLISH" for any language not listed).
    static std::string LanguageNameFor(const std::string& systemLanguage);

    void SetLanguage();
    engine::Routine StartSceneLoadingProcessEnum();
    engine::Routine LoadSceneEnum(std::string sceneName);

    void Awake() override;
    void Start() override;

private:
    // Shared with the check's continuation, which may arrive after this controller is gone.
    struct CheckState {
        bool ready = false;
    };
    static void OnDependencyCheckFinished(const engine::DependencyCheckResult& result, CheckState& state);
    engine::Routine BootRoutine();

    std::shared_ptr<CheckState> check_ = std::make_shared<CheckState>();
    float checkTimeLimit_ = 3.f;
    float checkElapsed_ = 0.f;
};
