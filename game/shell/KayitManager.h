#pragma once
// The autosave on the player object: after 21 s of uninterrupted calm, and every 20 s of calm
// after that, writes the player's position (or, in a dungeon, the realm point he will return to),
// health, mana, experience, gold and walked distance. Any frame in combat or dead starts the
// 20 s over. The values reach the disk with the next save of each store.
//
// It also tells the player when progress cannot be written (a full disk, a read-only folder): a
// toast when saving starts to fail, once, and another when it works again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuUI;
class OyuncuMekanikleriUI;
class OyuncuHareket;

class KayitManager : public engine::Component {
    ENGINE_COMPONENT(KayitManager)
public:
    static constexpr float SAVE_INTERVAL = 20.f;
    static constexpr float INITIAL_SAVE_DELAY = 1.f;

    engine::Ref<OyuncuUI> cachedOyuncuUI;
    engine::Ref<OyuncuMekanikleriUI> cachedOyuncuMekanikleriUI;
    engine::Ref<OyuncuHareket> cachedOyuncuHareket;

    // Whether the player has been told that saving fails (kept across player objects).
    static inline bool saveFailureShown = false;

    float saveTimer = 0.f;
    bool hasInitialSaveDelayPassed = false;
    engine::Transform* myTransform = nullptr;
    std::string sahneAdi;

    // Health, mana and walked distance from the progress store.
    void Yukle();
    void PerformSave();

    void Awake() override;
    void Update() override;

private:
    void TellSaveHealth();
};
