#pragma once
// The language chooser of the options menus (the main menu's and the realm's pause menu). It fills a
// dropdown with the supported languages under their native names, shows the stored choice and, on a
// change, stores it as "DilSecenegi" and switches the text table. In "Realm1" the change also saves
// the player's position and reloads the game through the main menu, which starts the realm again at
// once ("LanguageReloadAutoStart"); anywhere else it takes effect in place.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Dropdown;
}

// One dropdown entry: the upper-case English language name (what "DilSecenegi" stores) and its flag.
struct LanguageOption {
    std::string languageCode;
    std::string flagIcon;  // sprite name; may be empty
};
void to_json(nlohmann::ordered_json& j, const LanguageOption& o);
void from_json(const nlohmann::ordered_json& j, LanguageOption& o);

class LanguageSettingsUI : public engine::Component {
    ENGINE_COMPONENT(LanguageSettingsUI)
public:
    engine::Ref<engine::Dropdown> languageDropdown;
    // Dropdown index i is entry i; without authored entries the game's languages in their order.
    std::vector<LanguageOption> supportedLanguages;

    void InitializeDropdown();
    void OnLanguageChanged(int index);
    // The native name of a supported code; any other non-empty code with only its first letter in
    // upper case; an empty code unchanged.
    static std::string FormatLanguageName(const std::string& code);

    void Start() override;

private:
    engine::Routine CenterSelected();
    static engine::Routine ReloadThroughMainMenu();
    bool changeAttached_ = false;
};
