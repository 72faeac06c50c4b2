#pragma once
// The hero's stats record: currencies, potion counts, level and experience, health, mana and
// stamina. One per game, on the player object, whose root lives across scene loads; a second copy
// (each realm scene carries one) removes its whole root at creation.
//
// This is the part of the record that the scene changes and the gameplay hub rely on: the fields,
// the currency and levelling helpers, the load after a scene change and the respawn stats. The
// per-frame levelling, regeneration, death and HUD work live with the rest of the player.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuUI : public engine::Component {
    ENGINE_COMPONENT(OyuncuUI)
public:
    static inline engine::Ref<OyuncuUI> Instance;

    int SkorInt = 0;  // gold
    int GemInt = 0;
    int healPotMiktari = 15;
    int manaPotMiktari = 15;
    int OyuncuLeveli = 1;
    int TecrubeInt = 0;  // experience within the current level

    float OyuncuAzamiCani = 100.f;
    float OyuncuAzamiManasi = 100.f;
    float OyuncuAzamiStaminasi = 100.f;
    float OyuncuCani = 100.f;
    float OyuncuManasi = 100.f;
    float OyuncuStaminasi = 100.f;

    bool olduMu = false;
    int suAnkiCheckPointColliderSirasi = 0;  // the checkpoint area the hero last entered (0 = none)
    std::string sahneAdi;
    bool skirmishModdaMi = false;  // the magic-tower wave scene places nobody
    engine::AudioClipPtr seviyeAtlamaSesi;

    // The experience that completes `level`.
    int GetNextLevelXP(int level) const { return level * (15 * level + 80); }
    void AddGem(int amount);
    // Places the hero, then reads his stats from the progress store; inside a dungeon and while a
    // portal-room return is pending the hero keeps what he holds.
    void Yukle();
    void ApplyRespawnStats();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
