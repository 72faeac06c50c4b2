#include "game/QuestSystem/ZamanliToplama.h"

#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

namespace {
std::string Localized(const char* key, const char* fallback) {
    std::string text = VyLocalization::Get(key);
    return text == key ? fallback : text;
}
}  // namespace

namespace {
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
}  // namespace

std::string ZamanliToplama::GorunenAd(const engine::Object& item) {
    // Without an entry the localization gives the key back, trimmed.
    std::string text = VyLocalization::Get(item.name);
    if (text != item.name && text != Trimmed(item.name)) return text;
    std::string name = item.name;
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    return Trimmed(name);
}

bool ZamanliToplama::SavastaMi(engine::Object* player) {
    OyuncuMekanikleriUI* controller = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr;
    return controller && controller->oyuncuKavgadaMi;
}

void ZamanliToplama::SavastaUyar() {
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->ShowGlobalFloatingText(Localized("UI_Warn_InCombatNoExcl", "You are in combat"),
                                         engine::Color(1.f, 0.f, 0.f, 1.f), 3.f, 36);
}

void ZamanliToplama::ButonuGoster(std::function<void()> onPress, const std::string& name) {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        hud->ShowInteractButton(std::move(onPress), "keyCollect", name, true);
}

void ZamanliToplama::ButonuGizle() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
}

void ZamanliToplama::IlerlemeyiGoster(const std::string& name) {
    if (InteractionFeedback* feedback = InteractionFeedback::Instance())
        feedback->ShowGatheringProgress(name, kToplamaSuresi);
}

void ZamanliToplama::KesildiGoster(const engine::Vector3& itemPosition) {
    InteractionFeedback* feedback = InteractionFeedback::Instance();
    if (!feedback) return;
    feedback->HideGatheringProgress();
    feedback->ShowWarningFloatingText(Localized("UI_Interrupted", "Interrupted!"),
                                      itemPosition + engine::Vector3(0.f, 1.f, 0.f));
}

engine::Routine ZamanliToplama::Bekle(engine::Ref<engine::Object> player, float sure, std::function<void()> tamamla,
                                      std::function<void()> kes) {
    const engine::Vector3 start = player ? player->transform().position() : engine::Vector3(0.f);
    float elapsed = 0.f;
    for (;;) {
        if (elapsed >= sure) {
            tamamla();
            co_return;
        }
        engine::Object* p = player.Get();
        if (SavastaMi(p) || (p && glm::distance(p->transform().position(), start) > kHareketSiniri)) {
            kes();
            co_return;
        }
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
}
