/*
 * Runs the fill, pay and refill cycle of a group of spawn points from one Update. The player's
 * distance sets the wishes olusturulsunMu and yokEdilsinMi, while olusturulduMu and yokEdildiMi
 * record whether the group is currently laid out; comparing the two makes entering and leaving
 * happen once per crossing. Within a slot, olusturulabilirMi says whether it may hold an object:
 * Pay or a broken crate clears it, and the timer sets it again. Start must run first, because it
 * sizes itemler, which Update indexes by slot.
 */
#include "game/QuestSystem/CollectableSpawnerGorevsiz.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/content/FlagListCodec.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/QuestSystem/CollectablePool.h"
#include "game/QuestSystem/TiklamaDenetleyici.h"
#include "game/QuestSystem/ToplanabilirAltin.h"
#include "game/QuestSystem/ToplanabilirItem.h"
#include "game/combat/KirilabilirKutu.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"

// The placement flags, itemler and the distance are not registered; they start from the header's
// defaults and change only at run time.
ENGINE_REGISTER(CollectableSpawnerGorevsiz) {
    t.Field("Item", &CollectableSpawnerGorevsiz::Item)
        .Field("GamePanel", &CollectableSpawnerGorevsiz::GamePanel)
        .Field("AltinKazandinText", &CollectableSpawnerGorevsiz::AltinKazandinText)
        .Field("TiklamaDenetleyici", &CollectableSpawnerGorevsiz::TiklamaDenetleyici)
        .Field("SpawnerKonumu", &CollectableSpawnerGorevsiz::SpawnerKonumu)
        .Field("olusturulabilirMi", &CollectableSpawnerGorevsiz::olusturulabilirMi)
        .Field("olusturmaSayaclari", &CollectableSpawnerGorevsiz::olusturmaSayaclari)
        .Field("altinAralikDegeri_1", &CollectableSpawnerGorevsiz::altinAralikDegeri_1)
        .Field("altinAralikDegeri_2", &CollectableSpawnerGorevsiz::altinAralikDegeri_2)
        .Field("olusmaAraligi", &CollectableSpawnerGorevsiz::olusmaAraligi);
}

// The shortest array decides: 10 points, 8 flags and 9 timers give 8 slots, so loops up to this
// count stay inside all three.
int CollectableSpawnerGorevsiz::SlotCount() const {
    return static_cast<int>(std::min({SpawnerKonumu.size(), olusturulabilirMi.size(), olusturmaSayaclari.size()}));
}

void CollectableSpawnerGorevsiz::Start() {
    if (SlotCount() < static_cast<int>(SpawnerKonumu.size()))
        engine::Log::Warning(fmt::format(
            "[CollectableSpawnerGorevsiz] {}: {} spawn points but {} slot flags and {} timers; the points past {} stay "
            "empty.",
            name(), SpawnerKonumu.size(), olusturulabilirMi.size(), olusturmaSayaclari.size(), SlotCount()));
    // Sized by points, which is never less than SlotCount, so each slot index is valid here too.
    itemler.assign(SpawnerKonumu.size(), {});
    _itemTag = CollectablePool::TemplateTag(Item);
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu)
        _oyuncuUI = hub->oyuncu->GetComponent<OyuncuUI>();
    BuildPool();
}

void CollectableSpawnerGorevsiz::BuildPool() {
    // Update calls this again while the pool is missing, so an Item assigned after Start still
    // gets one.
    if (collectablePool) return;
    collectablePool = CollectablePool::BuildFor(*this, Item, static_cast<int>(SpawnerKonumu.size()),
                                                "⚠️ CollectableSpawnerGorevsiz: Item is null on ");
    poolInitialized = static_cast<bool>(collectablePool);
}

void CollectableSpawnerGorevsiz::Place(int slot) {
    CollectablePool* pool = collectablePool.Get();
    engine::Object* point = SpawnerKonumu[static_cast<size_t>(slot)].Get();
    if (!pool || !point) return;
    engine::Object* o =
        pool->GetCollectable(slot, point->transform().position(), point->transform().rotation(), &transform());
    // Stored even when null; step 4 of Update then sees an empty slot and tries again on the next
    // frame.
    itemler[static_cast<size_t>(slot)] = o;
    // Ore and crystal are tipped by 270 degrees about x and lose the point's heading: a point at
    // (0, 90, 0) gives (270, 0, 0).
    if (o && (_itemTag == "Maden" || _itemTag == "Kristal")) {
        const engine::Vector3 e = point->transform().eulerAngles();
        o->transform().SetRotation(engine::Quat::Euler(e.x + 270.f, 0.f, e.z));
    }
}

void CollectableSpawnerGorevsiz::Pay(int slot, engine::Object& item) {
    // Closes the slot, which is what starts its timer in step 5 of Update.
    olusturulabilirMi[static_cast<size_t>(slot)] = false;
    sandiktanCikanAltin = engine::Random::Range(altinAralikDegeri_1, altinAralikDegeri_2 + 1);
    if (OyuncuUI* stats = _oyuncuUI.Get()) stats->SkorInt += sandiktanCikanAltin;
    ToplanabilirAltin::ShowAmount(AltinKazandinText, GamePanel.Get(), sandiktanCikanAltin);
    if (item.tag == "Sandik") {
        TiklamaDenetleyici::Play(TiklamaDenetleyici.Get(), 1);
        if (item.transform().childCount() > 0) {
            engine::Transform* lid = item.transform().GetChild(0);
            lid->SetLocalEulerAngles({120.f, 0.f, item.transform().localEulerAngles().z});
        }
        // The opened chest stays visible for 5 seconds and remains in itemler meanwhile. Keep
        // olusmaAraligi above that, or the slot could be refilled with the object that is about to
        // go.
        engine::Destroy(&item, 5.f);
    } else {
        TiklamaDenetleyici::Play(TiklamaDenetleyici.Get(), 0);
        engine::Destroy(&item);
    }
    // Without this, step 4 would pay for an opened chest again on each frame until it disappears.
    // The access comes after Destroy and so relies on the object outliving that call.
    if (auto* gatherable = item.GetComponent<ToplanabilirItem>()) gatherable->iteminUzerineGidildiMi = false;
}

void CollectableSpawnerGorevsiz::Update() {
    engine::Runtime& rt = engine::Runtime::Get();
    // These references are looked up again whenever they are empty, so objects that appear later,
    // or are replaced, are picked up.
    if (!GamePanel) GamePanel = rt.FindWithTag("GamePanel");
    if (!TiklamaDenetleyici) TiklamaDenetleyici = rt.FindWithTag("TiklamaDenetleyici");
    if (!collectablePool && Item.valid()) BuildPool();
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    if (!_oyuncuUI && player) _oyuncuUI = player->GetComponent<OyuncuUI>();

    // 1. Near and far, with 200 m itself changing nothing.
    if (player) {
        mesafe = glm::distance(transform().position(), player->transform().position());
        if (mesafe < kYakinlik) {
            olusturulsunMu = true;
            yokEdilsinMi = false;
        } else if (mesafe > kYakinlik) {
            olusturulsunMu = false;
            yokEdilsinMi = true;
        }
    }
    const int slots = SlotCount();
    // 2. Leaving: everything placed goes back to the pool.
    if (olusturulduMu && yokEdilsinMi) {
        // itemler keeps pointing at the returned objects. Step 4 therefore still finds those slots
        // occupied while the player is away, and the next entry places them anew.
        if (CollectablePool* pool = collectablePool.Get()) pool->ReturnAllCollectables();
        yokEdildiMi = true;
        olusturulduMu = false;
    }
    // 3. Entering: every slot that may hold an object gets it.
    if (yokEdildiMi && olusturulsunMu) {
        for (int j = 0; j < slots; ++j)
            if (olusturulabilirMi[static_cast<size_t>(j)]) Place(j);
        yokEdildiMi = false;
        olusturulduMu = true;
    }
    // 4. Watching.
    for (int j = 0; j < slots; ++j) {
        engine::Object* o = itemler[static_cast<size_t>(j)].Get();
        if (o && _itemTag == "KirilabilirKutu") {
            if (auto* crate = o->GetComponent<KirilabilirKutu>(); crate && crate->kutuKirilmakUzereMi) {
                // A crate earns no gold here; clearing the flag only sends the slot into the
                // refill wait.
                olusturulabilirMi[static_cast<size_t>(j)] = false;
                engine::Destroy(o);
            }
        } else if (o) {
            auto* gatherable = o->GetComponent<ToplanabilirItem>();
            if (gatherable && gatherable->iteminUzerineGidildiMi) Pay(j, *o);
        } else if (olusturulabilirMi[static_cast<size_t>(j)] && olusturulsunMu) {
            Place(j);
        }
    }
    // 5. Refilling, in real time.
    for (int j = 0; j < slots; ++j) {
        if (olusturulabilirMi[static_cast<size_t>(j)]) continue;
        // The authored value counts towards the first wait: a timer of 50 with an interval of 60
        // refills after just over 10 seconds, and later waits take the full 60.
        float& timer = olusturmaSayaclari[static_cast<size_t>(j)];
        timer += engine::Time::unscaledDeltaTime;
        if (timer > olusmaAraligi) {
            olusturulabilirMi[static_cast<size_t>(j)] = true;
            // Timers also run while the player is far away. The slot is then only marked as
            // allowed, and step 3 fills it on the next entry.
            if (olusturulsunMu) Place(j);
            timer = 0.f;
        }
    }
}
