/*
 * Forwards combat events to the feedback, health bar, dungeon, effect pool and HUD services,
 * looking each one up at the moment of the call. No service pointer is kept between calls, so a
 * service may appear or go away with its scene. When one is absent, void calls do nothing and
 * queries return false, null or a default. Some calls return whether the service was there, so the
 * caller can choose its own fallback.
 */
#include "game/combat/CombatHooks.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/shell/DungeonStateManager.h"

#include "engine/ui/Text.h"
#include "game/combat/EnemyHealthBarManager.h"
#include "game/combat/HasarVer.h"
#include "game/player/Konusma.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/SlashEffectController.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VFXPool.h"
#include "game/world/Yoldas.h"

// Each call does its work only when its service is in the scene, as every caller expects.
namespace combat_hooks {

bool InDungeon() {
    DungeonStateManager* d = DungeonStateManager::Instance.Get();
    return d && d->IsInDungeon;
}

bool EndlessRunActive() {
    EndlessDungeonManager* e = EndlessDungeonManager::Instance.Get();
    return e && e->isEndlessRunActive;
}

// Clears the whole array first, so neither an early return nor a short list leaves old pointers
// behind.
void PlayerCompanions(OyuncuMekanikleriUI* controller, std::array<Yoldas*, 5>& out) {
    out.fill(nullptr);
    if (!controller) return;
    // Bounded by both sizes: with three companions slots 3 and 4 stay null, and entries past the
    // fifth are ignored. The raw pointers are borrowed from the controller's references.
    for (size_t i = 0; i < out.size() && i < controller->yoldaslar.size(); ++i) out[i] = controller->yoldaslar[i].Get();
}

// A missing controller counts as no shield.
bool MagicShieldUp(OyuncuMekanikleriUI* controller) { return controller && controller->zirhKuresiAktifMi; }

// Returns nothing, so a caller cannot tell that the text was dropped for want of a manager.
void ShowFloatingText(const engine::Vector3& worldPosition, const std::string& text, const engine::Color& color,
                      float duration, int fontSize, bool showShadow, float pixelOffset) {
    if (FeedbackManager* f = FeedbackManager::Instance.Get())
        f->ShowFloatingText(worldPosition, text, color, duration, fontSize, showShadow, pixelOffset);
}

engine::Color ExperienceColor() {
    FeedbackManager* f = FeedbackManager::Instance.Get();
    return f ? f->expColor : engine::Color(1.f, 1.f, 1.f, 1.f);
}

// The number is placed 2 units above the enemy's position. The result tells only whether the
// manager exists, not whether it displayed anything.
bool ShowEnemyDamage(HasarVer& enemy, float amount, bool isCritical) {
    FeedbackManager* f = FeedbackManager::Instance.Get();
    if (f) f->OnEnemyDamaged(enemy.transform().position() + engine::Vector3(0.f, 2.f, 0.f), amount, isCritical);
    return f != nullptr;
}

void OnPlayerDamaged(float damage, const engine::Vector3& hitPosition) {
    if (FeedbackManager* f = FeedbackManager::Instance.Get()) f->OnPlayerDamaged(damage, hitPosition);
}

// Needs three things in turn: a slash controller under the player, a valid template on it, and the
// pool. If one is missing the effect is skipped silently.
void SpawnPlayerHitEffect(engine::Object& player, const engine::Vector3& position, const engine::Quaternion& rotation) {
    auto* slash = player.GetComponentInChildren<SlashEffectController>(true);
    if (!slash || !slash->hitEffectTemplate.valid()) return;
    if (VFXPool* pool = VFXPool::Instance()) pool->Spawn(slash->hitEffectTemplate, position, rotation, -1.f);
}

// The voice is searched for below the player object on each call; without one the hit stays
// silent.
void PlayPlayerHurtVoice(engine::Object& player) {
    if (Konusma* voice = player.GetComponentInChildren<Konusma>(true)) voice->OynatHasarSesi();
}

void OnQuestComplete(const std::string& questName, int gold, int experience) {
    if (FeedbackManager* f = FeedbackManager::Instance.Get()) f->OnQuestComplete(questName, gold, experience);
}

// As in the next three functions, true means that a manager received the call, not that the enemy
// was newly added or removed.
bool TrackEnemy(HasarVer* enemy) {
    EnemyHealthBarManager* m = EnemyHealthBarManager::Instance.Get();
    if (m) m->TrackEnemy(enemy);
    return m != nullptr;
}

bool UntrackEnemy(HasarVer* enemy) {
    EnemyHealthBarManager* m = EnemyHealthBarManager::Instance.Get();
    if (m) m->UntrackEnemy(enemy);
    return m != nullptr;
}

bool RegisterEnemy(HasarVer* enemy) {
    EnemyHealthBarManager* m = EnemyHealthBarManager::Instance.Get();
    if (m) m->RegisterEnemy(enemy);
    return m != nullptr;
}

bool UnregisterEnemy(HasarVer* enemy) {
    EnemyHealthBarManager* m = EnemyHealthBarManager::Instance.Get();
    if (m) m->UnregisterEnemy(enemy, false);
    return m != nullptr;
}

namespace {
// Takes a pointer to the InterfaceRealm member, so one function serves different labels and
// resolves the label only once the HUD is known to exist. The text is set before the label is
// enabled, so the old one does not show.
void ShowHudText(engine::Ref<engine::Text> InterfaceRealm::*field, const std::string& text) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Text* label = hud ? (hud->*field).Get() : nullptr;
    if (!label) return;
    label->text = text;
    label->SetEnabled(true);
}
}  // namespace

void ShowKillBanner(const std::string& text) { ShowHudText(&InterfaceRealm::DusmanKesildiText, text); }

void ShowQuestCompleteBanner(const std::string& text) { ShowHudText(&InterfaceRealm::gorevTamamlandiYazisi, text); }

// Child 0 is left untouched. The loop also stops at the child count, so a window with two children
// has only child 1 cleared.
void ClearQuestWindow() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Object* window = hud ? hud->GorevPenceresi.Get() : nullptr;
    if (!window) return;
    for (int i = 1; i <= 2 && i < window->transform().childCount(); ++i)
        if (auto* label = window->transform().GetChild(i)->gameObject()->GetComponent<engine::Text>())
            label->text.clear();
}

// Compares contents, not pointers, and the match is exact, including case. name must not be null,
// since string_view measures it at once. An unknown name gives null, just as a missing HUD does.
engine::Object* HudPanel(const char* name) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) return nullptr;
    const std::string_view n = name;
    if (n == "BuyuluMarketPanel") return hud->BuyuluMarketPanel.Get();
    if (n == "EquipmentPanel") return hud->EquipmentPanel.Get();
    if (n == "GenelMenuPanel") return hud->GenelMenuPanel.Get();
    if (n == "GorevGunlukPaneli") return hud->GorevGunlukPaneli.Get();
    return nullptr;
}

}  // namespace combat_hooks
