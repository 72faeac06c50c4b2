#pragma once
// A questless spawner of the open world: it keeps its spawn points filled with one kind of object
// (a gatherable, a chest "Sandik", a crate "KirilabilirKutu", ore "Maden" or crystal "Kristal")
// while the player is within 200 m, and returns them to its pool beyond. A gathered object is paid
// in gold from its range and taken away; a broken crate is removed; either slot fills again after
// `olusmaAraligi` seconds of real time, so the world refills also while a menu pauses it.
//
// The per-slot arrays are authored beside the points; a slot without its flag or timer is skipped.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class CollectablePool;
class OyuncuUI;

class CollectableSpawnerGorevsiz : public engine::Component {
    ENGINE_COMPONENT(CollectableSpawnerGorevsiz)
public:
    static constexpr float kYakinlik = 200.f;  // metres

    engine::Template Item;
    engine::Ref<engine::Object> GamePanel;
    engine::Template AltinKazandinText;
    engine::Ref<engine::Object> TiklamaDenetleyici;
    std::vector<engine::Ref<engine::Object>> SpawnerKonumu;
    std::vector<engine::Ref<engine::Object>> itemler;
    std::vector<bool> olusturulabilirMi;
    std::vector<float> olusturmaSayaclari;
    int sandiktanCikanAltin = 0;
    int altinAralikDegeri_1 = 50;
    int altinAralikDegeri_2 = 100;
    float olusmaAraligi = 60.f;
    bool olusturulsunMu = true;
    bool yokEdilsinMi = false;
    bool yokEdildiMi = true;
    bool olusturulduMu = false;
    float mesafe = 0.f;
    engine::Ref<OyuncuUI> _oyuncuUI;
    engine::Ref<CollectablePool> collectablePool;
    bool poolInitialized = false;

    // The slots the arrays cover: the points that have a flag and a timer.
    int SlotCount() const;

    void Start() override;
    void Update() override;

private:
    void BuildPool();
    void Place(int slot);
    void Pay(int slot, engine::Object& item);
    std::string _itemTag;
};
