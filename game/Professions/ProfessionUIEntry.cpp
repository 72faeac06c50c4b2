/*
 * Fills one profession's row in the UI: binding writes the name and icon once, and later updates
 * rewrite just the level, bar and experience count.
 */
#include "game/Professions/ProfessionUIEntry.h"

#include <fmt/format.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(ProfessionUIEntry) {
    t.Field("iconImage", &ProfessionUIEntry::iconImage)
        .Field("experienceBarFill", &ProfessionUIEntry::experienceBarFill)
        .Field("professionNameText", &ProfessionUIEntry::professionNameText)
        .Field("levelText", &ProfessionUIEntry::levelText)
        .Field("experienceText", &ProfessionUIEntry::experienceText)
        .Field("targetProfession", &ProfessionUIEntry::targetProfession);
}

void ProfessionUIEntry::Initialize(const ProfessionData& data) {
    currentData_ = data;
    // The record is stored before the update below, whose type check would otherwise compare
    // against the previous profession and could return early.
    bound_ = true;
    if (engine::Text* name = professionNameText.Get()) name->text = VyLocalization::Get(data.professionName);
    // An empty icon name leaves the sprite already on the image.
    if (engine::Image* icon = iconImage.Get(); icon && !data.icon.empty()) icon->sprite = data.icon;
    UpdateDisplay(data);
}

void ProfessionUIEntry::UpdateDisplay(const ProfessionData& data) {
    // Data for a profession other than the bound one is ignored.
    if (data.professionType != currentData_.professionType) return;
    currentData_ = data;
    if (engine::Text* level = levelText.Get())
        level->text = InteractionFeedback::FormatComposite(ProfessionManager::Localized("UI_Level", "Level {0}"),
                                                           std::to_string(data.currentLevel));
    // At level 3 this asks for level 4, the step the current experience counts towards.
    const int required = data.GetExperienceRequiredForLevel(data.currentLevel + 1);
    // A requirement of 0 shows a full bar instead of dividing by zero; 50 of 200 gives 0.25.
    if (engine::Image* bar = experienceBarFill.Get())
        bar->SetFillAmount(required == 0 ? 1.f
                                         : static_cast<float>(data.currentExperience) / static_cast<float>(required));
    if (engine::Text* xp = experienceText.Get()) xp->text = fmt::format("{}/{}", data.currentExperience, required);
}
