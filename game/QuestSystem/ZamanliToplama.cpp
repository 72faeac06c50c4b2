/*
 * Runs the timed gathering for its owners, which lend their flags, routine handle and player
 * through Durum. Baslat refuses or starts the wait, and Bekle checks time, combat and distance
 * once a frame until it calls one of the two callbacks. The owner's break callback is expected to
 * go through Kes, which resets the state and tells the owner whether to offer the button again.
 * The remaining functions find the name to show and pass texts to the HUD, doing nothing when its
 * objects are absent.
 */
#include "game/QuestSystem/ZamanliToplama.h"

#include <glm/geometric.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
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
    // Without this return, a text of blanks would hand substr a start of npos, which throws.
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
}  // namespace

namespace {
// A pooled object is named after its template and its slot ("Maden_Slot3"); the player should
// see the template's name, so the slot mark is dropped.
std::string WithoutPoolSlot(std::string name) {
    // The last mark counts, and digits alone must follow it: "A_Slot2_Slot3" becomes "A_Slot2",
    // while "Maden_Slot" and "Maden_Slot3b" stay whole.
    const size_t at = name.rfind("_Slot");
    if (at == std::string::npos || at + 5 == name.size()) return name;
    for (size_t i = at + 5; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return name;
    name.erase(at);
    return name;
}

// The entry for a key, or empty when the localization has none (it gives the key back, trimmed).
std::string Entry(const std::string& key) {
    std::string text = VyLocalization::Get(key);
    return text != key && text != Trimmed(key) ? text : std::string();
}
}  // namespace

std::string ZamanliToplama::GorunenAd(const engine::Object& item) {
    // The full name is tried first, so an entry for one particular slot wins over the template's
    // entry.
    if (std::string text = Entry(item.name); !text.empty()) return text;
    std::string name = WithoutPoolSlot(item.name);
    if (name != item.name)
        if (std::string text = Entry(name); !text.empty()) return text;
    // The mark can occur more than once: "Ore(Clone)(Clone)" becomes "Ore".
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

// The parameters are taken by value because the routine outlives the call that starts it;
// references could dangle after the first co_await.
engine::Routine ZamanliToplama::Bekle(engine::Ref<engine::Object> player, float sure, std::function<void()> tamamla,
                                      std::function<void()> kes) {
    const engine::Vector3 start = player ? player->transform().position() : engine::Vector3(0.f);
    float elapsed = 0.f;
    for (;;) {
        // Tested before combat and movement, so a wait that is full completes even if the player
        // moved in that last frame.
        if (elapsed >= sure) {
            tamamla();
            co_return;
        }
        engine::Object* p = player.Get();
        // Distance is measured from the start, not from the last frame: two steps of 0.06 m the
        // same way make 0.12 m and break the wait.
        if (SavastaMi(p) || (p && glm::distance(p->transform().position(), start) > kHareketSiniri)) {
            kes();
            co_return;
        }
        co_await engine::NextFrame();
        // With frames of 0.5 s, a wait of 4 s is full after eight of them.
        elapsed += engine::Time::deltaTime;
    }
}

bool ZamanliToplama::TetiktenCikti(Durum durum, engine::Collider& other) {
    // Another collider leaving, or an exit after the player was forgotten, changes nothing.
    if (!durum.currentPlayer || other.gameObject() != durum.currentPlayer.Get()) return false;
    // Durum is a copy, but its members are references, so this clears the owner's own field.
    durum.currentPlayer = {};
    ButonuGizle();
    return durum.isGathering;
}

void ZamanliToplama::Baslat(engine::Component& owner, Durum durum, engine::Object* player, bool alindi,
                            std::function<void()> tamamla, std::function<void()> kes) {
    if (alindi || durum.isGathering) return;
    if (SavastaMi(player)) {
        SavastaUyar();
        return;
    }
    durum.isGathering = true;
    ButonuGizle();
    IlerlemeyiGoster(GorunenAd(*owner.gameObject()));
    durum.gatheringCoroutine = owner.StartCoroutine(
        Bekle(engine::Ref<engine::Object>(player), kToplamaSuresi, std::move(tamamla), std::move(kes)));
}

bool ZamanliToplama::Kes(engine::Component& owner, Durum durum, bool alindi) {
    durum.isGathering = false;
    // When the player leaves the trigger the routine is still waiting, and left running it could
    // go on to complete the gathering.
    if (durum.gatheringCoroutine) owner.StopCoroutine(durum.gatheringCoroutine);
    KesildiGoster(owner.transform().position());
    return durum.currentPlayer && !alindi && InterfaceRealm::Instance;
}
