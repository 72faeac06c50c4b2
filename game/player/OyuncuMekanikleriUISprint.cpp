// The flame sprint: five seconds of speed for 40 stamina, a flame trail laid under the hero while
// he moves, then five seconds of cooldown; the sprint button's overlay and text count both down.
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/KosuBuyuEfektiKontrol.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"
#include "game/spells/SkillEvents.h"

using engine::Time;
using M = OyuncuMekanikleriUI;

// The checks run before the charge, so a press that fails one of them costs no stamina. A press on
// which DismountIfMounted() returns true ends there and starts no sprint.
void M::SpellButtonFlameSprintDown() {
    if (DismountIfMounted() || isMining || isCraftingUIOpen) return;
    WarningUI* toast = WarningUI::Instance.Get();
    if (sprintCooldownda) {
        // The remaining time is duration minus counter: 1.8 s into a 5 s cooldown the toast reads
        // 3.2s.
        if (toast)
            toast->ShowWarning(fmt::format("Sprint on cooldown! ({:.1f}s)", sprintCooldownSuresi - sprintCooldownSayac),
                               WarningType::Warning);
        return;
    }
    // A press during a running sprint is dropped without a toast; going on would charge again and
    // restart the timer.
    if (sprintAktif) return;
    OyuncuUI* stats = oyuncuUI ? oyuncuUI.Get() : GetComponent<OyuncuUI>();
    if (!stats) return;
    // Equal is enough.
    if (stats->OyuncuStaminasi < sprintStaminaCost) {
        if (toast)
            toast->ShowWarning(VyLocalization::GetOr("UI_Warn_NotEnoughStamina", "Not enough stamina!"),
                               WarningType::Error);
        return;
    }
    engine::CharacterController* cc =
        characterController ? characterController.Get() : GetComponent<engine::CharacterController>();
    // Tested before the deduction, so a press in mid-air is free.
    if (!cc || !cc->isGrounded()) return;
    stats->OyuncuStaminasi -= sprintStaminaCost;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
    ActivateSprint();
}

// Releasing the button does not cut the sprint short; the timer in UpdateSprintSystem ends it.
void M::SpellButtonFlameSprintUp() {}

// Neither checks nor charges anything: the caller must have done both.
void M::ActivateSprint() {
    sprintAktif = true;
    sprintAktifSayac = 0.f;
    yetenekHizliKossunMu = true;
    if (KosuBuyuEfektiKontrol* particles = kosuBuyuEfektiKontrol.Get()) particles->BaslatHizliKosmaEfekti();
}

// Ends the run but starts no cooldown; UpdateSprintSystem does that right after calling it.
void M::DeactivateSprint() {
    sprintAktif = false;
    sprintAktifSayac = 0.f;
    yetenekHizliKossunMu = false;
    if (KosuBuyuEfektiKontrol* particles = kosuBuyuEfektiKontrol.Get()) particles->BitirHizliKosmaEfekti();
}

// Step 17, right after the ground speed is measured. The trail timer runs on between sprints.
void M::UpdateSprintSystem() {
    const float dt = Time::deltaTime;
    if (sprintAktif) {
        sprintAktifSayac += dt;
        // Drawn before the expiry test, so the last frame can show 0 before the cooldown begins
        // its own count on the next frame.
        UpdateSprintActiveUI();
        // Standing still freezes the trail timer without clearing it, so the wait resumes where it
        // stopped.
        if (speedYedek > 0.1f) {
            sprintEffectTimer += dt;
            if (sprintEffectTimer >= sprintEffectInterval) {
                // Restarting from zero drops any overshoot, so a long frame lays one patch, not
                // several.
                sprintEffectTimer = 0.f;
                SpawnFlameSprintGroundEffect();
            }
        }
        if (sprintAktifSayac >= sprintAktifSuresi) {
            DeactivateSprint();
            sprintCooldownSayac = 0.f;
            sprintCooldownda = true;
        }
    } else if (sprintCooldownda) {
        sprintCooldownSayac += dt;
        UpdateSprintCooldownUI();
        if (sprintCooldownSayac >= sprintCooldownSuresi) {
            sprintCooldownda = false;
            sprintCooldownSayac = 0.f;
            // Must follow UpdateSprintCooldownUI, which switches the overlay and text on again
            // each time it runs.
            HideSprintUI();
        }
    }
}

void M::SpawnFlameSprintGroundEffect() {
    const engine::Transform& me = myTransform ? *myTransform : transform();
    SkillEvents::TriggerSkillEffectSpawn(SkillEventData("FlameSprint", me.position(), me.forward(), nullptr, 8));
}

namespace {
void Show(engine::Component* c) {
    if (c && !c->gameObject()->activeSelf()) c->gameObject()->SetActive(true);
}
void Hide(engine::Component* c) {
    if (c && c->gameObject()->activeSelf()) c->gameObject()->SetActive(false);
}
// The remaining whole seconds, rounded up, written only when they change.
void WriteSeconds(engine::Text* text, int& last, float remaining) {
    if (!text) return;
    // Rounding up keeps a started second visible: 4.2 shows 5, 0.3 shows 1.
    const int n = static_cast<int>(std::ceil(remaining));
    Show(text);
    if (n != last) {
        text->text = std::to_string(n);
        last = n;
    }
}
}  // namespace

void M::UpdateSprintActiveUI() {
    // Colour and fill are set just when the overlay turns on, which relies on HideSprintUI having
    // switched it off after the last cooldown.
    if (engine::Image* overlay = sprintCooldownPerde.Get(); overlay && !overlay->gameObject()->activeSelf()) {
        overlay->gameObject()->SetActive(true);
        overlay->color = engine::Color(0.f, 1.f, 0.f, 0.5f);
        overlay->SetFillAmount(1.f);
    }
    WriteSeconds(sprintCooldownText.Get(), lastSprintCdValue, sprintAktifSuresi - sprintAktifSayac);
}

void M::UpdateSprintCooldownUI() {
    if (engine::Image* overlay = sprintCooldownPerde.Get()) {
        Show(overlay);
        // The overlay is still on and green from the sprint, so the colour has to be set here and
        // not on activation.
        overlay->color = engine::Color(1.f, 0.3f, 0.3f, 0.6f);
        // The fill shrinks with the time left: 2 s into 5 gives (5 - 2) / 5 = 0.6. The duration
        // must not be zero.
        overlay->SetFillAmount((sprintCooldownSuresi - sprintCooldownSayac) / sprintCooldownSuresi);
    }
    WriteSeconds(sprintCooldownText.Get(), lastSprintCdValue, sprintCooldownSuresi - sprintCooldownSayac);
}

void M::HideSprintUI() {
    Hide(sprintCooldownPerde.Get());
    Hide(sprintCooldownText.Get());
    // Resets the remembered number so that the next sprint's first count is written even if it
    // equals the last one shown.
    lastSprintCdValue = -1;
}
