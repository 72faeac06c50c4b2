/*
 * SetTarget stores the enemy, fills in health and name, triggers the attack tutorial and picks the
 * boss or normal look. Update then rereads the health each frame and eases position and opacity
 * towards shown or hidden, depending on whether currentTarget still holds an enemy. Clearing the
 * target therefore only starts the slide out, with the last health and name still on the bar. The
 * spawner that supplies the name is cached for the enemy's parent, since SetTarget may run every
 * frame.
 */
#include "game/combat/TargetEnemyHealthBarUI.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "game/Tutorial/TutorialTriggerHandler.h"
#include "engine/core/Time.h"
#include "game/combat/BuyuluKuleSpawner.h"
#include "game/combat/EnemyHealthBarUI.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Spawner.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(TargetEnemyHealthBarUI) {
    t.Field("healthSlider", &TargetEnemyHealthBarUI::healthSlider)
        .Field("healthText", &TargetEnemyHealthBarUI::healthText)
        .Field("enemyNameText", &TargetEnemyHealthBarUI::enemyNameText)
        .Field("fillImage", &TargetEnemyHealthBarUI::fillImage)
        .Field("healthColorGradient", &TargetEnemyHealthBarUI::healthColorGradient)
        .Field("visibleYPosition", &TargetEnemyHealthBarUI::visibleYPosition)
        .Field("hiddenYPosition", &TargetEnemyHealthBarUI::hiddenYPosition)
        .Field("animationSpeed", &TargetEnemyHealthBarUI::animationSpeed);
}

namespace {
// The tower's list of enemy-name keys, once the tower spawner carries one.
template <class S>
const std::vector<std::string>* TowerNames(const S& s) {
    // The branch is chosen at compile time and the other is discarded, so this builds whether or
    // not the type has mobAdlari.
    if constexpr (requires { s.mobAdlari; }) {
        return &s.mobAdlari;
    } else {
        return nullptr;
    }
}

}  // namespace

// Starts the bar at its hidden height and fully transparent, so it is not seen before the first
// target. A gradient without colour keys is replaced by the default one.
void TargetEnemyHealthBarUI::Awake() {
    if (!GradientHasColorKeys(healthColorGradient)) healthColorGradient = DefaultHealthGradient();
    rectTransform = GetComponent<engine::RectTransform>();
    auto* g = GetComponent<engine::CanvasGroup>();
    // Update fades through this group, so one is added when the object has none.
    canvasGroup = g ? g : AddComponent<engine::CanvasGroup>();
    engine::Vector3 p = transform().localPosition();
    p.y = hiddenYPosition;
    transform().SetLocalPosition(p);
    canvasGroup->alpha = 0.f;
}

HasarVer* TargetEnemyHealthBarUI::GetCurrentTarget() const { return currentTarget.Get(); }

// The flag alone is not enough: the enemy can vanish without ClearTarget being called, which
// leaves isVisible set.
bool TargetEnemyHealthBarUI::IsVisible() const { return isVisible && currentTarget.Get() != nullptr; }

bool TargetEnemyHealthBarUI::IsBossTarget(const HasarVer& target) {
    // The health limit is exclusive: 500 is an ordinary enemy, 501 a boss.
    if (target.isBoss || target.azamiCan > 500.f) return true;
    if (const Spawner* s = target.spawner.Get()) {
        std::string name = s->mobAdi;
        // Taking the byte as unsigned char keeps tolower defined for non-ASCII letters. The words
        // then match anywhere in the name, so "Orc Warlord" counts through "lord".
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* word : {"boss", "lord", "king", "dragon"})
            if (name.find(word) != std::string::npos) return true;
    }
    return false;
}

void TargetEnemyHealthBarUI::SetTarget(HasarVer* hasarVer) {
    // Must be set before the refresh calls below, which read currentTarget and not the argument.
    currentTarget = hasarVer;
    if (!hasarVer) {
        isVisible = false;
        return;
    }
    isVisible = true;
    RefreshHealth();
    RefreshName();
    // The bar is handed its enemy every frame of a fight: the lines are logged when the target
    // changes, the call itself is made every time, and the tip's own tests start it once.
    const bool newTarget = tutorialLoggedFor_.Get() != hasarVer;
    // Recorded only after newTarget is worked out; the other way round the comparison would never
    // see a change.
    tutorialLoggedFor_ = engine::Ref<HasarVer>(hasarVer);
    if (TutorialTriggerHandler* handler = TutorialTriggerHandler::Instance.Get()) {
        if (newTarget) engine::Log::Info("[TargetEnemyHealthBarUI] Calling TriggerAttackTutorial...");
        handler->TriggerAttackTutorial();
    } else if (newTarget) {
        engine::Log::Warning(
            "[TargetEnemyHealthBarUI] TutorialTriggerHandler.Instance is NULL! Cannot trigger attack tutorial.");
    }

    const bool boss = IsBossTarget(*hasarVer);
    // Both looks are written in full each time, so an ordinary enemy that follows a boss gets
    // normal size and white text back.
    transform().SetLocalScale(boss ? engine::Vector3(1.5f, 1.5f, 1.f) : engine::Vector3(1.f));
    if (auto* label = enemyNameText.Get())
        label->color = boss ? engine::Color(1.f, 0.8f, 0.f, 1.f) : engine::Colors::white;
}

void TargetEnemyHealthBarUI::ClearTarget() {
    currentTarget.Reset();
    isVisible = false;
}

void TargetEnemyHealthBarUI::RefreshHealth() {
    HasarVer* t = currentTarget.Get();
    if (!t) return;
    // The killing blow takes the health below 0; the bar that slides out shows an empty bar.
    const float health = std::max(t->Can, 0.f);
    if (auto* slider = healthSlider.Get()) {
        // The maximum goes in first, so that the value is set against this enemy's range and not
        // the previous one's.
        if (slider->maxValue() != t->azamiCan) slider->SetMaxValue(t->azamiCan);
        slider->SetValueWithoutNotify(health);
    }
    if (auto* fill = fillImage.Get())
        fill->color = healthColorGradient.Evaluate(t->azamiCan > 0.f ? health / t->azamiCan : 0.f);
    // Fractions are cut off, so 99.7 and 99.2 both read 99 and cause no rewrite, and an enemy with
    // 0.4 health left already reads 0.
    const int cur = static_cast<int>(health), max = static_cast<int>(t->azamiCan);
    if (auto* label = healthText.Get(); label && (cur != shownCurrent_ || max != shownMax_)) {
        label->text = fmt::format("{0} / {1}", cur, max);
        shownCurrent_ = cur;
        shownMax_ = max;
    }
}

void TargetEnemyHealthBarUI::RefreshName() {
    HasarVer* t = currentTarget.Get();
    engine::Text* label = enemyNameText.Get();
    if (!t || !label) return;
    try {
        engine::Transform* parentT = t->transform().parent();
        engine::Object* parent = parentT ? parentT->gameObject() : nullptr;
        // Components are looked up again only when the parent changes. hasParentRecord_ tells a
        // recorded null parent from no record at all, as both compare equal to an empty handle.
        if (!hasParentRecord_ || lastParentTransform.Get() != parent) {
            cachedBuyuluKuleSpawner.Reset();
            cachedSpawner.Reset();
            lastParentTransform = parent;
            hasParentRecord_ = true;
            if (parent) {
                if (t->skirmishModdaMi)
                    cachedBuyuluKuleSpawner = parent->GetComponent<BuyuluKuleSpawner>();
                else
                    cachedSpawner = parent->GetComponent<Spawner>();
            }
        }
        if (t->skirmishModdaMi) {
            if (BuyuluKuleSpawner* tower = cachedBuyuluKuleSpawner.Get()) {
                if (const auto* names = TowerNames(*tower); names && !names->empty()) {
                    // Wraps the level into 0 to 29: level 1 gives 0, 30 gives 29, 31 gives 0
                    // again. The added 30 keeps level 0 from going negative; it gives 29. A list
                    // shorter than the index makes at() throw, and the catch below shows "Enemy".
                    const int index = ((tower->buyuluKuleSeviyesi - 1) % 30 + 30) % 30;
                    label->text = VyLocalization::Get(names->at(static_cast<size_t>(index)));
                }
            }
        } else if (Spawner* s = cachedSpawner.Get(); s && !s->mobAdi.empty()) {
            label->text = VyLocalization::Get(s->mobAdi);
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Failed to get enemy name: ") + e.what());
        label->text = "Enemy";
    }
}

void TargetEnemyHealthBarUI::Update() {
    const bool hasTarget = static_cast<bool>(currentTarget);
    if (hasTarget) RefreshHealth();
    // The share of the remaining way covered this frame. At speed 10 and 0.016 s it is 0.16, so
    // the first step from 500 towards 147 ends near 443.5. The clamp stops a long frame from
    // overshooting.
    const float f = engine::Mathf::Clamp01(engine::Time::deltaTime * animationSpeed);
    const float goal = hasTarget ? visibleYPosition : hiddenYPosition;
    engine::Vector3 p = transform().localPosition();
    // Within 0.1 of the goal the transform is no longer written, so the bar can rest that far from
    // it.
    if (std::abs(p.y - goal) > 0.1f) {
        p.y += (goal - p.y) * f;
        transform().SetLocalPosition(p);
    }
    if (auto* g = canvasGroup.Get()) g->alpha += ((hasTarget ? 1.f : 0.f) - g->alpha) * f;
}
