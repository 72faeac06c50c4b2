#include "game/player/OyuncuUI.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(OyuncuUI) {
    t.Field("SkorInt", &OyuncuUI::SkorInt)
        .Field("GemInt", &OyuncuUI::GemInt)
        .Field("healPotMiktari", &OyuncuUI::healPotMiktari)
        .Field("manaPotMiktari", &OyuncuUI::manaPotMiktari)
        .Field("OyuncuLeveli", &OyuncuUI::OyuncuLeveli)
        .Field("TecrubeInt", &OyuncuUI::TecrubeInt)
        .Field("OyuncuAzamiCani", &OyuncuUI::OyuncuAzamiCani)
        .Field("OyuncuAzamiManasi", &OyuncuUI::OyuncuAzamiManasi)
        .Field("OyuncuAzamiStaminasi", &OyuncuUI::OyuncuAzamiStaminasi)
        .Field("OyuncuCani", &OyuncuUI::OyuncuCani)
        .Field("OyuncuManasi", &OyuncuUI::OyuncuManasi)
        .Field("OyuncuStaminasi", &OyuncuUI::OyuncuStaminasi)
        .Field("skirmishModdaMi", &OyuncuUI::skirmishModdaMi)
        .Field("seviyeAtlamaSesi", &OyuncuUI::seviyeAtlamaSesi)
        .Method("Yukle", &OyuncuUI::Yukle)
        .Method("ApplyRespawnStats", &OyuncuUI::ApplyRespawnStats);
}

namespace {
// Where a hero without a saved position stands in each realm.
const engine::Vector3 kRealm1Default{-821.f, 16.f, 816.f};
const engine::Vector3 kRealm2Default{-549.74f, 23.751f, 223.45f};

engine::Vector3 SavedPosition(const char* suffix, const engine::Vector3& fallback) {
    std::string s = suffix;
    return {engine::PlainStore::GetFloat("OyuncuKonumuX" + s, fallback.x),
            engine::PlainStore::GetFloat("OyuncuKonumuY" + s, fallback.y),
            engine::PlainStore::GetFloat("OyuncuKonumuZ" + s, fallback.z)};
}
}  // namespace

void OyuncuUI::Awake() {
    OyuncuUI* current = Instance.Get();
    if (current && current != this) {
        engine::Destroy(transform().root()->gameObject());
        return;
    }
    Instance = this;
    engine::Object* root = transform().root()->gameObject();
    root->KeepAcrossScenes();
    if (GameManager* hub = GameManager::Instance.Get()) hub->oyuncu = root;
}

void OyuncuUI::Start() { Yukle(); }

void OyuncuUI::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void OyuncuUI::AddGem(int amount) {
    if (amount <= 0) return;
    GemInt += amount;
    engine::ProgressStore::SetInt("GemInt", GemInt);
}

void OyuncuUI::Yukle() {
    sahneAdi = engine::SceneManager::GetActiveScene().name;
    if (!skirmishModdaMi) {
        DungeonStateManager* dungeons = DungeonStateManager::Instance.Get();
        if (dungeons && dungeons->IsInDungeon) {
            // Inside a dungeon the hero goes back to where he entered it and keeps what he holds.
            if (engine::PlainStore::HasKey("DungeonCurrentStartX"))
                transform().SetPosition({engine::PlainStore::GetFloat("DungeonCurrentStartX"),
                                         engine::PlainStore::GetFloat("DungeonCurrentStartY"),
                                         engine::PlainStore::GetFloat("DungeonCurrentStartZ")});
            return;
        }
        // The gameplay hub is about to put him in the portal-keeper room.
        if (engine::PlainStore::GetInt("ReturnToPortalRoom", 0) == 1) return;
        if (sahneAdi == "Realm1") transform().SetPosition(SavedPosition("", kRealm1Default));
        else if (sahneAdi == "Realm2") transform().SetPosition(SavedPosition("_2", kRealm2Default));
    }

    SkorInt = engine::ProgressStore::GetInt("SkorInt", 300);
    GemInt = engine::ProgressStore::GetInt("GemInt", 0);
    TecrubeInt = engine::ProgressStore::GetInt("OyuncuTecrubesi", 0);
    OyuncuLeveli = engine::ProgressStore::GetInt("OyuncuLeveli", 1);
    healPotMiktari = engine::ProgressStore::GetInt("HealPotMiktari", 10);
    manaPotMiktari = engine::ProgressStore::GetInt("ManaPotMiktari", 10);
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        if (hud->HealPotMiktariText) hud->HealPotMiktariText->text = std::to_string(healPotMiktari);
        if (hud->ManaPotMiktariText) hud->ManaPotMiktariText->text = std::to_string(manaPotMiktari);
    }
}

void OyuncuUI::ApplyRespawnStats() {
    GameManager* hub = GameManager::Instance.Get();
    float healthShare = hub ? hub->respawnCanOrani : 0.35f;
    float manaShare = hub ? hub->respawnManaOrani : 0.15f;
    OyuncuCani = healthShare * OyuncuAzamiCani;
    OyuncuManasi = manaShare * OyuncuAzamiManasi;
    OyuncuStaminasi = OyuncuAzamiStaminasi;
}
