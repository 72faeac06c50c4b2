/*
 * Boots the game and hands over to the main menu. Awake sets up process-wide state, picks the
 * language and prepares the preloader panel; Start then runs BootRoutine, which begins the
 * analytics check and starts the loading routine beside it. Neither waits for the other, so an
 * unanswered check does not hold up the menu. LoadSceneEnum keeps the loaded scene back until the
 * fade-out has had its time, then activates it, which ends this controller's own scene.
 */
#include "game/shell/LoadingController.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/DungeonStateManager.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessMetaManager.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(LoadingController) {
    t.Field("preloaderPanel", &LoadingController::preloaderPanel)
        .Field("loadingBarFillTransform", &LoadingController::loadingBarFillTransform)
        .Field("loadingBarFillImage", &LoadingController::loadingBarFillImage)
        .Field("fadeInObject", &LoadingController::fadeInObject)
        .Field("fadeOutObject", &LoadingController::fadeOutObject);
}

namespace {
struct LanguageEntry {
    const char* system;
    const char* stored;
};
// Several device names may lead to one stored name, as the three Chinese entries do. The stored
// names have the same form as the codes LanguageSettingsUI looks for in its list.
constexpr LanguageEntry kLanguages[] = {
    {"Arabic", "ARABIC"},
    {"Chinese", "CHINESE"},
    {"Chinese Simplified", "CHINESE"},
    {"Chinese Traditional", "CHINESE"},
    {"Czech", "CZECH"},
    {"Danish", "DANISH"},
    {"French", "FRENCH"},
    {"German", "GERMAN"},
    {"Indonesian", "INDONESIAN"},
    {"Italian", "ITALIAN"},
    {"Japanese", "JAPANESE"},
    {"Korean", "KOREAN"},
    {"Norwegian", "NORWEGIAN"},
    {"Polish", "POLISH"},
    {"Portuguese", "PORTUGUESE"},
    {"Russian", "RUSSIAN"},
    {"Spanish", "SPANISH"},
    {"Swedish", "SWEDISH"},
    {"Thai", "THAI"},
    {"Turkish", "TURKISH"},
    {"Ukrainian", "UKRAINIAN"},
    {"Vietnamese", "VIETNAMESE"},
};

void SetActive(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* obj = o.Get()) obj->SetActive(on);
}
}  // namespace

// Names are matched exactly: "Chinese Simplified" gives "CHINESE", while "Dutch" has no entry and
// gives "ENGLISH".
std::string LoadingController::LanguageNameFor(const std::string& systemLanguage) {
    for (const auto& e : kLanguages)
        if (systemLanguage == e.system) return e.stored;
    return "ENGLISH";
}

void LoadingController::Awake() {
    engine::Application::vSyncCount = 0;
    engine::Application::targetFrameRate = 60;
    engine::Log::Info(
        fmt::format("[LoadingController] Target frame rate set to {}.", engine::Application::targetFrameRate));
    engine::Application::screenNeverSleeps = true;
    // The per-dungeon object-state store lives for the whole game from the first scene on.
    DungeonStateManager::Initialize();
    // So are the endless mode's run manager and its shard balance.
    EndlessDungeonManager::AutoInitialize();
    EndlessMetaManager::AutoInitialize();

    SetLanguage();

    // Objects found by name under this one replace the authored references; where a path is not
    // found, the authored reference stays.
    if (engine::Transform* panel = transform().Find("PreloaderPanel")) {
        preloaderPanel = panel->gameObject();
        if (engine::Transform* fill = panel->Find("LoadingBar/Fill")) {
            loadingBarFillTransform = fill->gameObject();
            loadingBarFillImage = fill->gameObject()->GetComponent<engine::Image>();
        }
        if (engine::Transform* fadeIn = panel->Find("FadeIn")) fadeInObject = fadeIn->gameObject();
        if (engine::Transform* fadeOut = panel->Find("FadeOut")) fadeOutObject = fadeOut->gameObject();
    }
    // The bar is emptied and the panel hidden here; StartSceneLoadingProcessEnum shows the panel
    // when loading is about to begin.
    if (engine::Image* fill = loadingBarFillImage.Get()) fill->SetFillAmount(0.f);
    SetActive(preloaderPanel, false);
}

// A stored choice wins over the device language. Detection runs only while the key is missing and
// then writes it, so a later change of the device language has no effect.
void LoadingController::SetLanguage() {
    if (engine::PlainStore::HasKey("DilSecenegi")) {
        VyLocalization::language = engine::PlainStore::GetString("DilSecenegi");
        return;
    }
    const std::string system = engine::Application::systemLanguage;
    std::string name = LanguageNameFor(system);
    engine::PlainStore::SetString("DilSecenegi", name);
    engine::PlainStore::Save();
    VyLocalization::language = name;
    engine::Log::Info(
        fmt::format("[LoadingController] First time launch, system language detected as: {0} -> {1}", system, name));
}

void LoadingController::Start() { StartCoroutine(BootRoutine()); }

engine::Routine LoadingController::BootRoutine() {
    engine::Log::Info(fmt::format("[DeviceInfo] Model: {0}, OS: {1}, RAM: {2}MB, GPU: {3}",
                                  engine::Application::deviceModel, engine::Application::operatingSystem,
                                  engine::Application::systemMemorySize, engine::Application::graphicsDeviceName));

    // Reset before the check starts: the callback may set the flag at any time after that, and a
    // later reset would lose its answer.
    check_->ready = false;
    checkTimeLimit_ = 3.f;
    checkElapsed_ = 0.f;

    // Raised before the service can be ready, so it is always dropped.
    AnalyticsManager::LogEvent("app_launched");

    try {
        // The callback holds its own shared pointer instead of this, so the flag it writes still
        // exists if the answer comes after the controller is gone.
        std::shared_ptr<CheckState> state = check_;
        engine::Analytics::CheckDependencies(
            [state](const engine::DependencyCheckResult& result) { OnDependencyCheckFinished(result, *state); });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[LoadingController] The analytics dependency check could not start: ") +
                           e.what());
        // After a failed start no answer can be counted on, so the flag is set here to end the
        // wait below at once.
        check_->ready = true;
    } catch (...) {
        engine::Log::Error("[LoadingController] The analytics dependency check could not start: Unknown Error");
        check_->ready = true;
    }

    StartCoroutine(StartSceneLoadingProcessEnum());

    // Ends with the answer or after 3 s of summed frame time, about 180 frames at 60 per second.
    // Giving up ends the wait only; an answer that comes later still goes to
    // OnDependencyCheckFinished.
    while (!check_->ready) {
        checkElapsed_ += engine::Time::deltaTime;
        if (checkElapsed_ >= checkTimeLimit_) {
            engine::Log::Warning(
                fmt::format("[LoadingController] The analytics service did not answer within {} s on {}; the game goes "
                            "on without it.",
                            checkTimeLimit_, engine::Application::deviceModel));
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// The ready flag means that the check has answered, not that analytics works: it is set on
// failure, on unresolved dependencies and on success alike, while the service is switched on only
// in the last case.
void LoadingController::OnDependencyCheckFinished(const engine::DependencyCheckResult& result, CheckState& state) {
    using Outcome = engine::DependencyCheckResult::Outcome;
    if (result.outcome != Outcome::Completed) {
        std::string message = result.error.empty() ? "Unknown Error" : result.error;
        engine::Log::Error("[LoadingController] The analytics dependency check failed: " + message);
    } else if (result.status != engine::DependencyStatus::Available) {
        engine::Log::Error(std::string("[LoadingController] Could not resolve all analytics dependencies: ") +
                           engine::DependencyStatusName(result.status));
    } else {
        engine::Analytics::SetLogLevel(engine::AnalyticsLogLevel::Warning);
        AnalyticsManager::SetServiceReady(true);
        AnalyticsManager::SetUserProperty("app_version", engine::Application::version);
        engine::Analytics::SetAnalyticsCollectionEnabled(true);
    }
    state.ready = true;
}

// The fade-in object gets 1 s and another second passes after it, so the menu load begins about 2
// s after the panel appears.
engine::Routine LoadingController::StartSceneLoadingProcessEnum() {
    SetActive(preloaderPanel, true);
    SetActive(fadeInObject, true);
    co_await engine::WaitForSeconds(1.f);
    SetActive(fadeInObject, false);
    co_await engine::WaitForSeconds(1.f);
    co_await LoadSceneEnum("MainMenu");
}

// Takes the name by value because the coroutine can outlive the caller's string, and a reference
// could dangle after a suspension.
engine::Routine LoadingController::LoadSceneEnum(std::string sceneName) {
    asyncOperation = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!asyncOperation) {
        engine::Log::Error("[LoadingController] Failed to start async scene load for: " + sceneName);
        co_return;
    }
    std::shared_ptr<engine::SceneLoadOperation> op = asyncOperation;
    // Set before the first suspension; otherwise the new scene could take over as soon as it is
    // loaded, ahead of the fade-out.
    op->allowSceneActivation = false;
    while (!op->isDone) {
        engine::Image* fill = loadingBarFillImage.Get();
        // Progress of 0.9 or more counts as loaded: at 0.45 the bar shows 0.45, and at 0.9 it
        // jumps to full. The full bar then stays for 1 s and the fade-out gets 2 s before
        // activation.
        if (op->progress < 0.9f) {
            if (fill) fill->SetFillAmount(op->progress);
        } else {
            if (fill) fill->SetFillAmount(1.f);
            co_await engine::WaitForSeconds(1.f);
            SetActive(fadeOutObject, true);
            co_await engine::WaitForSeconds(2.f);
            // Activating the menu unloads this scene and ends this routine with it, so the boot
            // reports its end before it lets the menu in.
            AnalyticsManager::LogEvent("loading_completed");
            op->allowSceneActivation = true;
            co_await engine::WaitFor(op);
            co_await engine::NextFrame();
            co_return;
        }
        co_await engine::NextFrame();
    }
}
