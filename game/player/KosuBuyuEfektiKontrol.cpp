/*
 * Plays and stops two particle systems taken from a list laid out in pairs. Start turns the
 * enchant number into two list positions, and the start and stop methods both work on those
 * positions.
 */
#include "game/player/KosuBuyuEfektiKontrol.h"

#include "engine/content/Register.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(KosuBuyuEfektiKontrol) {
    t.Field("Player", &KosuBuyuEfektiKontrol::Player)
        .Field("listKosuEnchant", &KosuBuyuEfektiKontrol::listKosuEnchant)
        .Method("BaslatHizliKosmaEfekti", &KosuBuyuEfektiKontrol::BaslatHizliKosmaEfekti)
        .Method("BitirHizliKosmaEfekti", &KosuBuyuEfektiKontrol::BitirHizliKosmaEfekti);
}

void KosuBuyuEfektiKontrol::Start() {
    engine::PlainStore::SetInt("secilenKosuEnchanti", 0);
    secilenEnchant = engine::PlainStore::GetInt("secilenKosuEnchanti", 0);
    // Pair n sits at 2n and 2n + 1: enchant 0 gives 0 and 1, enchant 2 gives 4 and 5. Any other
    // number leaves the positions as they were.
    if (secilenEnchant >= 0 && secilenEnchant <= 2) {
        secilenIlkEnchantSirasi = static_cast<uint8_t>(2 * secilenEnchant);
        secilenIkinciEnchantSirasi = static_cast<uint8_t>(2 * secilenEnchant + 1);
    }
    if (engine::Object* p = Player.Get()) oyuncuMekanikleriUI = p->GetComponent<OyuncuMekanikleriUI>();
    if (listKosuEnchant.size() > 0) kosuEfekti_0 = listKosuEnchant[0];
    if (listKosuEnchant.size() > 1) kosuEfekti_1 = listKosuEnchant[1];
}

void KosuBuyuEfektiKontrol::BaslatHizliKosmaEfekti() {
    // A position past the end of a short list, or an empty entry, is skipped.
    for (uint8_t i : {secilenIlkEnchantSirasi, secilenIkinciEnchantSirasi})
        if (i < listKosuEnchant.size())
            if (engine::ParticleSystem* ps = listKosuEnchant[i].Get()) ps->Play();
}

void KosuBuyuEfektiKontrol::BitirHizliKosmaEfekti() {
    // Stops whatever the positions name now, so they must not change between start and stop.
    for (uint8_t i : {secilenIlkEnchantSirasi, secilenIkinciEnchantSirasi})
        if (i < listKosuEnchant.size())
            if (engine::ParticleSystem* ps = listKosuEnchant[i].Get()) ps->Stop();
}
