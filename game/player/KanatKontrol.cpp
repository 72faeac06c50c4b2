/*
 * Fades the two intensities of this object's renderer material in step with the wings flag of the
 * action controller found on `Player`. Each Update moves both fields by the frame time and copies
 * them to the material, and it does nothing while the material or the controller is missing.
 */
#include "game/player/KanatKontrol.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(KanatKontrol) { t.Field("Player", &KanatKontrol::Player); }

void KanatKontrol::Start() {
    if (engine::Object* p = Player.Get()) oyuncuMekanikleriUI = p->GetComponent<OyuncuMekanikleriUI>();
}

void KanatKontrol::Update() {
    engine::Renderer* wings = GetComponent<engine::Renderer>();
    engine::MaterialPtr m = wings ? wings->material() : nullptr;
    const OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!m || !actions) return;
    const float dt = engine::Time::deltaTime;
    const float wing = m->GetFloat("_wing_intensity"), dust = m->GetFloat("_dust_intensity");
    if (actions->buyuluKanatAktifMi) {
        wings->SetEnabled(true);
        if (wing < 2.f && dust < 2.f) {
            kanatWingIntensity += dt;
            kanatDustIntensity += dt;
            m->SetFloat("_wing_intensity", kanatWingIntensity);
            m->SetFloat("_dust_intensity", kanatDustIntensity);
        }
    } else if (wing >= 0.f && dust >= 0.f) {
        // The last step takes the values just below zero, and that is what sends the next frame to
        // the branch that hides the renderer.
        kanatWingIntensity -= dt;
        kanatDustIntensity -= dt;
        m->SetFloat("_wing_intensity", kanatWingIntensity);
        m->SetFloat("_dust_intensity", kanatDustIntensity);
    } else {
        wings->SetEnabled(false);
    }
}
