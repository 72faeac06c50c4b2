/*
 * Fades a sphere's material in and out by stepping two shader strengths together. Start chooses
 * the material and caches what Update needs; Update reads the shield flag from the hero's action
 * controller and raises, lowers or hides accordingly. If the renderer, material or controller is
 * missing, it does nothing.
 */
#include "game/shell/ZirhKuresiKontrol.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(ZirhKuresiKontrol) {
    t.Field("Player", &ZirhKuresiKontrol::Player).Field("listZirhKuresiTuru", &ZirhKuresiKontrol::listZirhKuresiTuru);
}

void ZirhKuresiKontrol::Start() {
    // The sphere always starts with the first of its materials.
    engine::PlainStore::SetInt("secilenZirhKuresi", 0);
    secilenZirhKuresi = engine::PlainStore::GetInt("secilenZirhKuresi", 0);
    // Values outside 0 to 2 would map to entry 1; the 0 stored just above gives entry 0.
    secilenZirhKuresiSirasi =
        static_cast<uint8_t>(secilenZirhKuresi >= 0 && secilenZirhKuresi < 3 ? secilenZirhKuresi : 1);
    cachedRenderer = GetComponent<engine::Renderer>();
    if (engine::Renderer* r = cachedRenderer.Get()) {
        if (secilenZirhKuresiSirasi < listZirhKuresiTuru.size() && listZirhKuresiTuru[secilenZirhKuresiSirasi])
            r->sharedMaterials = {listZirhKuresiTuru[secilenZirhKuresiSirasi]};
        // Read after the swap, so that Update does not write to the material that was there
        // before.
        cachedMaterial = r->material();
    }
    if (engine::Object* p = Player.Get()) oyuncuMekanikleriUI = p->GetComponent<OyuncuMekanikleriUI>();
}

void ZirhKuresiKontrol::Update() {
    engine::Renderer* r = cachedRenderer.Get();
    const OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!r || !cachedMaterial || !actions) return;
    const float dt = engine::Time::deltaTime;
    engine::Material& m = *cachedMaterial;
    const float tint = m.GetFloat("_TintStrength"), core = m.GetFloat("_CoreStrength");
    auto write = [&](float step) {
        zirhKuresiTintDegeri += step;
        zirhKuresiCoreDegeri += step;
        m.SetFloat("_TintStrength", zirhKuresiTintDegeri);
        m.SetFloat("_CoreStrength", zirhKuresiCoreDegeri);
    };
    if (actions->zirhKuresiAktifMi) {
        r->SetEnabled(true);
        // The check comes before the step, so the last one may overshoot: 2.49 with a dt of 0.02
        // ends at 2.51.
        if (tint < 2.5f && core < 2.5f) write(dt);
    } else if (tint >= 0.f && core >= 0.f) {
        // Runs until a strength drops below zero, for example 0.01 - 0.02 = -0.01; the next frame
        // then hides the renderer.
        write(-dt);
    } else {
        r->SetEnabled(false);
    }
}
