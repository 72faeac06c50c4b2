/*
 * Lets the player pick a language and carries the choice into the running game. Start fills in
 * missing languages and finds the dropdown, then InitializeDropdown builds the options in the
 * order of supportedLanguages, so that a dropdown index is also an index into that list. A pick
 * reaches OnLanguageChanged, which stores and applies it; in the realm it also leaves the pause
 * menu, saves the position and hands over to ReloadThroughMainMenu. A click on the dropdown runs
 * CenterSelected, which scrolls the open list to the current choice.
 */
#include "game/shell/LanguageSettingsUI.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/store/Stores.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

void to_json(nlohmann::ordered_json& j, const LanguageOption& o) {
    j = {{"languageCode", o.languageCode}, {"flagIcon", o.flagIcon}};
}
// An absent key becomes an empty string, so an entry authored without a flag still loads; a value
// that is not a string makes the JSON library throw.
void from_json(const nlohmann::ordered_json& j, LanguageOption& o) {
    o.languageCode = j.value("languageCode", std::string());
    o.flagIcon = j.value("flagIcon", std::string());
}

ENGINE_REGISTER(LanguageSettingsUI) {
    t.Field("languageDropdown", &LanguageSettingsUI::languageDropdown)
        .Field("supportedLanguages", &LanguageSettingsUI::supportedLanguages)
        .Method("InitializeDropdown", &LanguageSettingsUI::InitializeDropdown)
        .Method("OnLanguageChanged", &LanguageSettingsUI::OnLanguageChanged);
}

namespace {
// The first item is compared with the language code exactly, including case; the second is what
// the player sees.
const std::pair<const char*, const char*> kNativeNames[] = {{"ENGLISH", "English"},
                                                            {"TURKISH", "Türkçe"},
                                                            {"GERMAN", "Deutsch"},
                                                            {"FRENCH", "Français"},
                                                            {"SPANISH", "Español"},
                                                            {"ITALIAN", "Italiano"},
                                                            {"PORTUGUESE", "Português"},
                                                            {"RUSSIAN", "Русский"},
                                                            {"CHINESE", "中文"},
                                                            {"JAPANESE", "日本語"},
                                                            {"KOREAN", "한국어"},
                                                            {"ARABIC", "العربية"},
                                                            {"HINDI", "हिन्दी"},
                                                            {"INDONESIAN", "Bahasa Indonesia"},
                                                            {"POLISH", "Polski"},
                                                            {"UKRAINIAN", "Українська"},
                                                            {"CZECH", "Čeština"},
                                                            {"SWEDISH", "Svenska"},
                                                            {"DANISH", "Dansk"},
                                                            {"NORWEGIAN", "Norsk"},
                                                            {"FILIPINO", "Filipino"},
                                                            {"URDU", "اردو"},
                                                            {"THAI", "ไทย"},
                                                            {"VIETNAMESE", "Tiếng Việt"}};
constexpr const char* kRealm1 = "Realm1";
}  // namespace

// Looks the code up and, when the table lacks it, recases it letter by letter: "DUTCH" becomes
// "Dutch". The casts to unsigned char keep toupper and tolower defined for bytes above 127, and
// the early return for an empty code is needed before out[0] is written.
std::string LanguageSettingsUI::FormatLanguageName(const std::string& code) {
    if (code.empty()) return code;
    for (const auto& [c, name] : kNativeNames)
        if (code == c) return name;
    std::string out = code;
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    for (size_t i = 1; i < out.size(); ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

void LanguageSettingsUI::Start() {
    if (supportedLanguages.empty())
        for (const std::string& code : VyLocalization::SupportedLanguages()) supportedLanguages.push_back({code, ""});
    // An unset reference falls back to a dropdown on this same object; without either, the error
    // is logged and the screen stays unfilled.
    if (!languageDropdown.Get()) languageDropdown = engine::Ref<engine::Dropdown>(GetComponent<engine::Dropdown>());
    engine::Dropdown* dropdown = languageDropdown.Get();
    if (!dropdown) {
        engine::Log::Error("[LanguageSettingsUI] languageDropdown is missing: the language screen needs a dropdown.");
        return;
    }
    InitializeDropdown();
    auto* trigger = dropdown->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = dropdown->AddComponent<engine::EventTrigger>();
    trigger->AddListener(
        engine::EventTriggerType::PointerClick, [this](engine::PointerEventData&) { StartCoroutine(CenterSelected()); },
        this);
}

void LanguageSettingsUI::InitializeDropdown() {
    engine::Dropdown* dropdown = languageDropdown.Get();
    if (!dropdown) return;
    // Cleared first so that a repeated call replaces the options instead of doubling them, which
    // would break the match with supportedLanguages.
    dropdown->ClearOptions();
    std::vector<engine::OptionData> options;
    for (const LanguageOption& o : supportedLanguages)
        options.push_back({FormatLanguageName(o.languageCode), o.flagIcon});
    dropdown->AddOptions(options);
    std::string stored = engine::PlainStore::GetString("DilSecenegi", "ENGLISH");
    // The older stored name of German selects German; the stored value stays as it is.
    if (stored == "DEUTSCH") stored = "GERMAN";
    // A stored code that is not in the list leaves the first entry selected, without changing what
    // is stored.
    int selected = 0;
    for (size_t i = 0; i < supportedLanguages.size(); ++i)
        if (supportedLanguages[i].languageCode == stored) {
            selected = static_cast<int>(i);
            break;
        }
    // Set without notifying because on a repeated call the listener is already attached, and a
    // notification would run OnLanguageChanged, which in the realm means a reload.
    dropdown->SetValueWithoutNotify(selected);
    dropdown->RefreshShownValue();
    // Attached only after the preselection, so opening the screen is not a change.
    if (!changeAttached_) {
        dropdown->onValueChanged.AddListener([this](int index) { OnLanguageChanged(index); }, this);
        changeAttached_ = true;
    }
}

// Waits for the end of the frame so that the list opened by the click can exist before it is
// looked for.
engine::Routine LanguageSettingsUI::CenterSelected() {
    co_await engine::WaitForEndOfFrame();
    engine::Dropdown* dropdown = languageDropdown.Get();
    if (!dropdown) co_return;
    engine::Object* list = nullptr;
    for (engine::Transform* child : dropdown->transform().children())
        if (child->gameObject()->name == "Dropdown List") list = child->gameObject();
    // The engine's dropdown opens its list under the root canvas rather than under itself.
    if (!list) list = dropdown->listObject();
    engine::ScrollRect* scroll = list ? list->GetComponent<engine::ScrollRect>() : nullptr;
    const int count = static_cast<int>(supportedLanguages.size());
    if (!scroll || count <= 1) co_return;
    // Maps the index to a scroll position from 1 for the first entry down to 0 for the last: with
    // 24 languages, index 6 gives 1 - 6/23, about 0.74. The count check above keeps the divisor
    // from being zero.
    const float position = 1.f - static_cast<float>(dropdown->value()) / static_cast<float>(count - 1);
    scroll->SetVerticalNormalizedPosition(engine::Mathf::Clamp01(position));
}

// An index outside the list is dropped before anything is stored. Outside the realm the work ends
// once the choice is saved and the text table switched.
void LanguageSettingsUI::OnLanguageChanged(int index) {
    if (index < 0 || index >= static_cast<int>(supportedLanguages.size())) return;
    const std::string code = supportedLanguages[static_cast<size_t>(index)].languageCode;
    engine::PlainStore::SetString("DilSecenegi", code);
    engine::PlainStore::Save();
    VyLocalization::language = code;
    engine::Log::Info("[LanguageSettingsUI] Language changed to: " + code);
    if (engine::SceneManager::GetActiveScene().name != kRealm1) return;

    if (InterfaceRealm* hub = InterfaceRealm::Instance.Get()) {
        // Undoes the pause step by step: the options and pause panels go off, the pause panel is
        // also moved 4000 units up, the game panel returns to the origin and time runs again.
        if (engine::Object* o = hub->OptionsMenuPanel.Get()) o->SetActive(false);
        if (engine::Object* o = hub->PauseMenuPanel.Get()) {
            o->SetActive(false);
            o->transform().SetLocalPosition({0.f, 4000.f, 0.f});
        }
        if (engine::Object* o = hub->GamePanel.Get()) {
            o->SetActive(true);
            o->transform().SetLocalPosition(engine::Vec3::zero);
        }
        engine::Time::timeScale = 1.f;
        // An unset camera reference is filled from the main camera, so that the sources on the
        // camera itself and on its first child can be unmuted.
        if (!hub->Kamera.Get())
            if (engine::Camera* main = engine::Camera::main())
                hub->Kamera = engine::Ref<engine::Object>(main->gameObject());
        if (engine::Object* cam = hub->Kamera.Get()) {
            if (auto* s = cam->GetComponent<engine::AudioSource>()) s->mute = false;
            if (cam->transform().childCount() > 0)
                if (auto* s = cam->transform().GetChild(0)->gameObject()->GetComponent<engine::AudioSource>())
                    s->mute = false;
        }
    }
    GameManager* game = GameManager::Instance.Get();
    engine::Object* player = game ? game->oyuncu.Get() : nullptr;
    // With no player there is no position to keep, so the realm is loaded directly, without the
    // trip through the main menu.
    if (!player) {
        engine::SceneManager::LoadScene(kRealm1);
        return;
    }
    const engine::Vector3 p = player->transform().position();
    // These are the keys KayitManager writes for the first realm, so this spot replaces the last
    // autosaved one. The height is raised by half a unit: 16 is stored as 16.5.
    engine::PlainStore::SetFloat("OyuncuKonumuX", p.x);
    engine::PlainStore::SetFloat("OyuncuKonumuY", p.y + 0.5f);
    engine::PlainStore::SetFloat("OyuncuKonumuZ", p.z);
    engine::PlainStore::Save();
    // On the hub's object, which outlives the options menu being switched off.
    InterfaceRealm* hub = InterfaceRealm::Instance.Get();
    engine::Component* runner = hub ? static_cast<engine::Component*>(hub) : this;
    runner->StartCoroutine(ReloadThroughMainMenu());
}

// Uses no member of the chooser, so it can run on the hub after the options panel is off. The hub
// is looked up again after the wait because the earlier pointer may no longer hold.
engine::Routine LanguageSettingsUI::ReloadThroughMainMenu() {
    InterfaceRealm* hub = InterfaceRealm::Instance.Get();
    if (hub && hub->LoadingPanel.Get()) {
        hub->LoadingPanel.Get()->SetActive(true);
        if (engine::Image* fill = hub->LoadingFillImage.Get()) fill->SetFillAmount(0.f);
        if (engine::Text* text = hub->LoadingText.Get()) {
            std::string loading = VyLocalization::Get("Loading");
            text->text = loading.empty() ? "Loading..." : loading;
        }
    }
    // Counted in real time so that the wait does not depend on timeScale; it gives the loading
    // panel a moment on screen before the scene load.
    co_await engine::WaitForSecondsRealtime(0.1f);
    // Has to be stored before the scene load, since the main menu starts the realm again on this
    // flag.
    engine::PlainStore::SetInt("LanguageReloadAutoStart", 1);
    engine::PlainStore::Save();
    engine::Time::timeScale = 1.f;
    if (InterfaceRealm* h = InterfaceRealm::Instance.Get()) h->realmdenAnaMenuyeGeciliyorMu = true;
    engine::SceneManager::LoadScene(1);
}
