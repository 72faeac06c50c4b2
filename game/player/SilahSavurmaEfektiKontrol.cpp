/*
 * Polls the controller's enchant flag each frame and copies it to the emission of one trail in
 * listKosuEnchant. Start fixes the index of that trail and looks the controller up, on Player if
 * that is set and otherwise among the parents; Update then works from those two.
 */
#include "game/player/SilahSavurmaEfektiKontrol.h"

#include "engine/content/Register.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(SilahSavurmaEfektiKontrol) {
    t.Field("Player", &SilahSavurmaEfektiKontrol::Player)
        .Field("EquipmentKontrol", &SilahSavurmaEfektiKontrol::EquipmentKontrol)
        .Field("SilahEfektPozisyonlari", &SilahSavurmaEfektiKontrol::SilahEfektPozisyonlari)
        .Field("SilahEfektRotasyonlari", &SilahSavurmaEfektiKontrol::SilahEfektRotasyonlari)
        .Field("listKosuEnchant", &SilahSavurmaEfektiKontrol::listKosuEnchant);
}

void SilahSavurmaEfektiKontrol::Start() {
    engine::PlainStore::SetInt("secilenSilahSavurmaEnchanti", 0);
    secilenEnchant = engine::PlainStore::GetInt("secilenSilahSavurmaEnchanti", 0);
    if (secilenEnchant >= 0 && secilenEnchant <= 2) secilenEnchantSirasi = static_cast<uint8_t>(secilenEnchant);
    if (engine::Object* player = Player.Get()) oyuncuMekanikleriUI = player->GetComponent<OyuncuMekanikleriUI>();
    else oyuncuMekanikleriUI = GetComponentInParent<OyuncuMekanikleriUI>(true);
}

void SilahSavurmaEfektiKontrol::Update() {
    // This covers an empty list too, since index 0 is then already out of range.
    if (secilenEnchantSirasi >= listKosuEnchant.size()) return;
    engine::ParticleSystem* trail = listKosuEnchant[secilenEnchantSirasi].Get();
    if (!trail) return;
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    // A missing controller counts as flag off, so the trail stops instead of emitting on.
    const bool on = actions && actions->silahEnchantiAktifMi;
    if (on && !trail->emission.enabled) trail->emission.enabled = true;
    else if (!on) trail->emission.enabled = false;
}
