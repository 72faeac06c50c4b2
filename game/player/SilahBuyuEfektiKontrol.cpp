/*
 * Mirrors the action controller's enchant flag onto two effects each frame. While the flag is set,
 * Update shows the glow, places it from the tables by the worn weapon's index, and keeps one copy
 * of the extra effect under this object; when the flag drops, or there is no controller, it hides
 * the glow and destroys the copy. yardimciObje2 is the state between frames that tells whether the
 * copy exists.
 */
#include "game/player/SilahBuyuEfektiKontrol.h"

#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/store/Stores.h"
#include "game/Inventory/EquipmentBilgileri.h"
#include "game/Inventory/EquipmentKontrol.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(SilahBuyuEfektiKontrol) {
    t.Field("Player", &SilahBuyuEfektiKontrol::Player)
        .Field("EquipmentKontrol", &SilahBuyuEfektiKontrol::EquipmentKontrol)
        .Field("listSilahEnchant", &SilahBuyuEfektiKontrol::listSilahEnchant)
        .Field("SilahEfektPozisyonlari", &SilahBuyuEfektiKontrol::SilahEfektPozisyonlari)
        .Field("SilahEfektRotasyonlari", &SilahBuyuEfektiKontrol::SilahEfektRotasyonlari);
}

void SilahBuyuEfektiKontrol::Start() {
    // Only the first variant exists: the choice is written back to 0 each start.
    engine::PlainStore::SetInt("secilenSilahEnchanti", 0);
    secilenEnchant = engine::PlainStore::GetInt("secilenSilahEnchanti", 0);
    if (engine::Object* player = Player.Get())
        oyuncuMekanikleriUI = player->GetComponent<OyuncuMekanikleriUI>();
    else
        oyuncuMekanikleriUI = GetComponentInParent<OyuncuMekanikleriUI>(true);
    // Hidden from the start, until Update finds the flag set.
    if (!listSilahEnchant.empty())
        if (engine::Object* glow = listSilahEnchant[0].Get()) glow->SetActive(false);
}

int SilahBuyuEfektiKontrol::EquippedWeaponIndex() const {
    engine::Object* holder = EquipmentKontrol.Get();
    // The leading :: is needed because the member EquipmentKontrol hides the class of the same
    // name here.
    const ::EquipmentKontrol* shop = holder ? holder->GetComponent<::EquipmentKontrol>() : nullptr;
    if (!shop) return 0;  // no appearance shop: the weapon in the hand is the first one
    engine::Object* weapon = shop ? shop->kusanilmisWeapon.Get() : nullptr;
    const EquipmentBilgileri* info = weapon ? weapon->GetComponent<EquipmentBilgileri>() : nullptr;
    // A worn object without EquipmentBilgileri also counts as none worn and gives -1.
    return info ? info->ItemIndexi : -1;
}

void SilahBuyuEfektiKontrol::Update() {
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    engine::Object* glow = listSilahEnchant.empty() ? nullptr : listSilahEnchant[0].Get();
    if (actions && actions->silahEnchantiAktifMi) {
        if (glow) {
            glow->SetActive(true);
            // Placed for the worn weapon; with none worn the glow keeps the placement it has.
            if (const int index = EquippedWeaponIndex(); index >= 0) {
                // Each table is checked on its own, since their lengths may differ: index 3 with
                // three positions and five rotations changes only the rotation.
                const size_t i = static_cast<size_t>(index);
                if (i < SilahEfektPozisyonlari.size()) glow->transform().SetLocalPosition(SilahEfektPozisyonlari[i]);
                if (i < SilahEfektRotasyonlari.size())
                    glow->transform().SetLocalRotation(engine::Quat::Euler(SilahEfektRotasyonlari[i]));
            }
        }
        // An existing copy is pinned to this object's origin each frame; otherwise one is made,
        // and the reference stored then prevents a second in the next frame.
        if (engine::Object* extra = yardimciObje2.Get()) {
            extra->transform().SetLocalRotation(engine::Quat::identity);
            extra->transform().SetLocalPosition(engine::Vec3::zero);
            extra->transform().SetLocalScale(engine::Vector3(1.f));
        } else if (listSilahEnchant.size() > 1 && listSilahEnchant[1]) {
            engine::Object* made = engine::Instantiate(listSilahEnchant[1].Get(), transform().position(),
                                                       engine::Quat::identity, &transform());
            if (made) made->SetActive(true);
            yardimciObje2 = made;
        }
        return;
    }
    if (glow) glow->SetActive(false);
    if (engine::Object* extra = yardimciObje2.Get()) {
        engine::Destroy(extra);
        // Emptied at once, so the next activation makes a new copy instead of reusing the
        // destroyed one.
        yardimciObje2.Reset();
    }
}

// Both parameters are taken by value because they must survive the wait. The handle is resolved
// only afterwards, as the object may have gone in the meantime.
engine::Routine SilahBuyuEfektiKontrol::BekleVeYokEt(float Zaman, engine::Ref<engine::Object> yokEdilecekObje) {
    co_await engine::WaitForSeconds(Zaman);
    if (engine::Object* o = yokEdilecekObje.Get()) engine::Destroy(o);
}
