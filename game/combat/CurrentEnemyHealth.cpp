/*
 * Moves a named panel up or down according to whether the player has a current enemy, and copies
 * that enemy's health to the slider on its own object.
 */
#include "game/combat/CurrentEnemyHealth.h"

#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Slider.h"
#include "game/combat/HasarVer.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(CurrentEnemyHealth) { t.Field("Oyuncu", &CurrentEnemyHealth::Oyuncu); }

void CurrentEnemyHealth::Park(float height) {
    // Looked up by name when the reference is empty, then reused.
    if (!panel_) panel_ = engine::Runtime::Get().Find("CurrentEnemyHealthUI");
    engine::Object* panel = panel_.Get();
    if (!panel) return;
    // Only the height changes; x and z keep their values.
    GeciciVektor = panel->transform().localPosition();
    GeciciVektor.y = height;
    panel->transform().SetLocalPosition(GeciciVektor);
}

void CurrentEnemyHealth::Start() { Park(600.f); }

void CurrentEnemyHealth::Update() {
    OyuncuMekanikleriUI* controller = Oyuncu ? Oyuncu->GetComponent<OyuncuMekanikleriUI>() : nullptr;
    engine::Object* enemy = controller ? controller->suAnkiDusman.Get() : nullptr;
    if (!enemy) {
        Park(600.f);
        return;
    }
    Park(500.f);
    // Passes raw health, not a fraction.
    if (auto* slider = GetComponent<engine::Slider>())
        if (auto* health = enemy->GetComponent<HasarVer>()) slider->SetValue(health->Can);
}
