/*
 * Offers perk cards while the game is paused and hands the chosen one to the perk manager.
 * ShowPerkSelection stores the drawn perks in currentChoices and gives each card a listener with
 * its index; OnCardSelected uses that index on the same list. The two methods also pair on time
 * and panel: one stops and shows, the other resumes and hides.
 */
#include "game/EndlessDungeon/UI/EndlessPerkUI.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/EndlessPerkManager.h"

// A card's widgets, authored as {"cardContainer": "...", "titleText": "...#Text", ...}.
template <>
struct engine::FieldCodec<PerkCardUI> {
    static void Read(const Json& j, PerkCardUI& v, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("a perk card is an object of references");
            return;
        }
        auto field = [&](const char* key, auto& ref) {
            // A missing key leaves its reference unchanged. The codec is picked from the member's
            // own type, since the references point to different widget classes.
            if (j.contains(key)) FieldCodec<std::decay_t<decltype(ref)>>::Read(j.at(key), ref, ctx);
        };
        field("cardContainer", v.cardContainer);
        field("cardBackground", v.cardBackground);
        field("iconImage", v.iconImage);
        field("titleText", v.titleText);
        field("descriptionText", v.descriptionText);
        field("selectButton", v.selectButton);
    }
    // Gives an empty object, so a card's references are not carried over by writing.
    static Json Write(const PerkCardUI&) { return Json::object(); }
};

ENGINE_REGISTER(EndlessPerkUI) {
    t.Field("mainPanel", &EndlessPerkUI::mainPanel)
        .Field("cardSlots", &EndlessPerkUI::cardSlots)
        .Method("ShowPerkSelection", &EndlessPerkUI::ShowPerkSelection)
        .Method("OnCardSelected", &EndlessPerkUI::OnCardSelected);
}

void EndlessPerkUI::ShowPerkSelection() {
    EndlessPerkManager* perks = EndlessPerkManager::Instance.Get();
    if (!perks) return;
    currentChoices = perks->GetRandomPerks(3);
    // Leaves before the panel opens and time stops; pausing with no card to click would leave the
    // player stuck.
    if (currentChoices.empty()) {
        engine::Log::Warning("[EndlessPerkUI] Gösterilecek perk kartı bulunamadı!");
        return;
    }
    engine::Ref<EndlessPerkUI> self = this;
    for (size_t i = 0; i < cardSlots.size(); ++i) {
        PerkCardUI& card = cardSlots[i];
        engine::Object* container = card.cardContainer.Get();
        // Slots beyond the drawn perks are hidden: with 2 choices and 3 slots, index 2 goes dark.
        if (i >= currentChoices.size()) {
            if (container) container->SetActive(false);
            continue;
        }
        const EndlessPerkSO& perk = *currentChoices[i];
        if (container) container->SetActive(true);
        if (engine::Text* t = card.titleText.Get()) t->text = perk.perkName;
        if (engine::Text* t = card.descriptionText.Get()) t->text = perk.description;
        // A perk without an icon keeps the sprite the slot already has.
        if (engine::Image* icon = card.iconImage.Get(); icon && !perk.icon.empty()) icon->sprite = perk.icon;
        if (engine::Graphic* bg = card.cardBackground.Get()) bg->color = perk.cardColor;
        if (engine::Button* b = card.selectButton.Get()) {
            // Slots are reused for each selection, so the previous listener must go or a click
            // would apply a perk twice.
            b->onClick.RemoveAllListeners();
            const int index = static_cast<int>(i);
            b->onClick.AddListener([self, index] {
                if (EndlessPerkUI* ui = self.Get()) ui->OnCardSelected(index);
            });
        }
    }
    if (engine::Object* panel = mainPanel.Get()) panel->SetActive(true);
    engine::Time::timeScale = 0.f;
}

void EndlessPerkUI::OnCardSelected(int index) {
    // An index outside the list applies nothing, yet the lines below still run, so the game never
    // stays paused after a selection.
    if (index >= 0 && index < static_cast<int>(currentChoices.size()))
        if (EndlessPerkManager* perks = EndlessPerkManager::Instance.Get()) perks->ApplyPerk(currentChoices[index]);
    // Sets normal speed outright and does not restore an earlier time scale.
    engine::Time::timeScale = 1.f;
    if (engine::Object* panel = mainPanel.Get()) panel->SetActive(false);
}
