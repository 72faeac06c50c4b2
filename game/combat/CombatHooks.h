#pragma once
// The enemies' calls into the combat feedback (floating texts, damage numbers, health bars, the
// hit effect and the player's hurt voice) and into the HUD's banners, gathered in one place. Each
// does its work only when the service it needs is in the scene, and says so where the caller has
// a fallback of its own.
#include <string>

#include "engine/core/Math.h"

#include <array>

class HasarVer;
class OyuncuMekanikleriUI;
class Yoldas;
namespace engine {
class Object;
}

namespace combat_hooks {

// Inside a dungeon (object states are kept) and during an endless run.
bool InDungeon();
bool EndlessRunActive();

// The player's five companion slots (empty entries stay null) and whether his magic shield is up.
void PlayerCompanions(OyuncuMekanikleriUI* controller, std::array<Yoldas*, 5>& out);
bool MagicShieldUp(OyuncuMekanikleriUI* controller);

void ShowFloatingText(const engine::Vector3& worldPosition, const std::string& text, const engine::Color& color,
                      float duration, int fontSize, bool showShadow, float pixelOffset);
// The feedback manager's experience colour (white without one).
engine::Color ExperienceColor();
// The damage number through the feedback service; false without one.
bool ShowEnemyDamage(HasarVer& enemy, float amount, bool isCritical);
// The hit feedback on the player: effect at his body, damage number, flash.
void OnPlayerDamaged(float damage, const engine::Vector3& hitPosition);
// The player's own hit effect (his melee controller's template) from the effect pool, kept by the pool.
void SpawnPlayerHitEffect(engine::Object& player, const engine::Vector3& position, const engine::Quaternion& rotation);
void PlayPlayerHurtVoice(engine::Object& player);
void OnQuestComplete(const std::string& questName, int gold, int experience);

// Pooled health bars; false when there is no bar manager.
bool TrackEnemy(HasarVer* enemy);
bool UntrackEnemy(HasarVer* enemy);
bool RegisterEnemy(HasarVer* enemy);
bool UnregisterEnemy(HasarVer* enemy);

// HUD banners of the kill and quest steps.
void ShowKillBanner(const std::string& text);
void ShowQuestCompleteBanner(const std::string& text);
// Clears the texts of the quest window's children 1 and 2.
void ClearQuestWindow();
// A panel of the HUD hub by its field name ("BuyuluMarketPanel", "EquipmentPanel", "GenelMenuPanel",
// "GorevGunlukPaneli"); none without the hub or the panel.
engine::Object* HudPanel(const char* name);

}  // namespace combat_hooks
