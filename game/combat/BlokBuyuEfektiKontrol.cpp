/*
 * Polls the hero's blocking flag every frame and switches its own object's renderer to match, so
 * nothing has to notify the shield.
 */
#include "game/combat/BlokBuyuEfektiKontrol.h"

#include "engine/content/Register.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(BlokBuyuEfektiKontrol) {
    t.Field("Player", &BlokBuyuEfektiKontrol::Player)
        .Field("BlokKalkaniTintDegeri", &BlokBuyuEfektiKontrol::BlokKalkaniTintDegeri)
        .Field("BlokKalkaniCoreDegeri", &BlokBuyuEfektiKontrol::BlokKalkaniCoreDegeri);
}

void BlokBuyuEfektiKontrol::Start() {
    engine::Object* p = Player.Get();
    // With no Player set, the topmost object of the hierarchy stands in for the hero.
    if (!p) p = transform().root()->gameObject();
    oyuncuMekanikleriUI = p->GetComponent<OyuncuMekanikleriUI>();
}

void BlokBuyuEfektiKontrol::Update() {
    engine::Renderer* shield = GetComponent<engine::Renderer>();
    if (!shield) return;
    if (engine::MaterialPtr m = shield->material()) {
        m->SetFloat("_TintStrength", BlokKalkaniTintDegeri);
        m->SetFloat("_CoreStrength", BlokKalkaniCoreDegeri);
    }
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    // Only the renderer is switched, so Update keeps running while the shield is hidden; a missing
    // actions component counts as not blocking.
    shield->SetEnabled(actions && actions->bloklasinMi);
}
