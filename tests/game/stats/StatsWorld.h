/*
 * Prepares the surroundings that the stats record reads and writes, so a derived test only has to
 * pick the pieces it needs. SetUp runs before each test body; the test can then enter a scene,
 * build the hub with MakeHud and spawn heroes with Make. MakeHud fills the pointers shared by the
 * fixture, and the element helpers attach to its hub object by default, so without an explicit
 * parent they must not be called earlier. The optional elements start hidden or empty, which lets
 * a test read a later change as the effect of its own action.
 */
#pragma once
// A world for the stats record's tests: the build list's scenes (empty), the
// active scene chosen by the test, a HUD hub built in code with the elements
// the record writes, and heroes with the record, the action controller and the
// movement. The third child of the hero carries the level-up sound's audio
// source.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/services/Analytics.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "tests/game/player/PlayerWorld.h"

namespace stats_testing {

using player_testing::Hero;

class StatsWorld : public player_testing::PlayerWorld {
protected:
    // A fixture that overrides this again has to call it first, or it loses both the player world
    // and the settings below.
    void SetUp() override {
        PlayerWorld::SetUp();
        AnalyticsManager::SetServiceReady(true);
        // Registered before any test body runs, so EnterScene has these names to load.
        engine::SceneManager::SetBuildList(
            {"Loading", "MainMenu", "Realm1", "Realm2", "SkirmishArena", "Dungeon1", "EndlessDungeon"});
    }

    // Makes `name` the active scene (between frames the load is immediate).
    void EnterScene(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the calling test, so a caller that cannot
        // go on should check HasFatalFailure.
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        // This runs a frame, which counts towards any timer the test is following.
        Step();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, name);
    }

    // Returns the component rather than its object. With no parent given it dereferences
    // hudObject, which is null until MakeHud has created the hub.
    template <class T>
    T* Element(const std::string& name, engine::Transform* parent = nullptr) {
        engine::Object* o = engine::Object::Create(name, parent ? parent : &hudObject->transform());
        return o->AddComponent<T>();
    }
    // A bare object with no component, for fields that hold an object; it needs hudObject just as
    // Element does.
    engine::Object* Panel(const std::string& name) { return engine::Object::Create(name, &hudObject->transform()); }

    // The HUD hub with the elements the record writes; each test may drop some.
    // The texts the record localizes get known values.
    InterfaceRealm* MakeHud() {
        // Only the first entry spells out std::pair; the element type is deduced from it and the
        // other braces convert to that type.
        for (auto [key, value] : {std::pair{"Seviye", "Level"},
                                  {"LevelAtladin", "Level {0}!"},
                                  {"KaybedilenAltin", "Gold lost"},
                                  {"KaybedilenTecrube", "Experience lost"},
                                  {"HealPotBitmekUzereHatirlatma", "Few health potions left"},
                                  {"ManaPotBitmekUzereHatirlatma", "Few mana potions left"}})
            VyLocalization::Set(key, value);
        // Has to come before the first Panel or Element call, since both attach to this object.
        hudObject = engine::Object::Create("InterfaceRealm");
        hud = hudObject->AddComponent<InterfaceRealm>();
        hud->GamePanel = Panel("GamePanel");
        hud->OlunceCikanMenu = Panel("OlunceCikanMenu");
        // Starts both shifted by 4000 and inactive, so a test can check the position and the
        // visibility separately.
        hud->OlunceCikanMenu->transform().SetLocalPosition({0.f, 4000.f, 0.f});
        hud->OlunceCikanMenu->SetActive(false);
        // The loader's fill is the image on child 2 of its child 2.
        engine::Object* loader = Panel("RespawnLoaderPanel");
        for (int i = 0; i < 3; ++i) engine::Object::Create("Part" + std::to_string(i), &loader->transform());
        engine::Transform* box = loader->transform().GetChild(2);
        // Child indices follow creation order: the two decorations take 0 and 1, which puts the
        // fill at 2.
        for (int i = 0; i < 2; ++i) engine::Object::Create("Deco" + std::to_string(i), box);
        loaderFill = engine::Object::Create("Fill", box)->AddComponent<engine::Image>();
        loaderFill->SetFillAmount(0.f);
        hud->RespawnLoaderPanel = loader;
        hud->KaybedilenAltinText = Element<engine::Text>("KaybedilenAltinText");
        hud->KaybedilenTecrubeText = Element<engine::Text>("KaybedilenTecrubeText");
        engine::Object* healButton = Panel("BtnHealPotion");
        engine::Object* manaButton = Panel("BtnManaPotion");
        // Each cooldown image hangs under its own button object, so its parent is that button and
        // not the hub.
        hud->healPotCdPerdesi = Element<engine::Image>("healPotCdPerdesi", &healButton->transform());
        hud->manaPotCdPerdesi = Element<engine::Image>("manaPotCdPerdesi", &manaButton->transform());
        hud->HealPotMiktariText = Element<engine::Text>("HealPotMiktariText");
        hud->ManaPotMiktariText = Element<engine::Text>("ManaPotMiktariText");
        hud->CanZatenDoluText = Element<engine::Text>("CanZatenDoluText");
        hud->ManaZatenDoluText = Element<engine::Text>("ManaZatenDoluText");
        hud->PotBittiHatirlatmaText = Element<engine::Text>("PotBittiHatirlatmaText");
        hud->UpgradeHatirlatmaText = Element<engine::Text>("UpgradeHatirlatmaText");
        // Switched off here so that finding one enabled later means it was shown during the test.
        for (auto* t : {hud->CanZatenDoluText.Get(), hud->ManaZatenDoluText.Get(), hud->PotBittiHatirlatmaText.Get(),
                        hud->UpgradeHatirlatmaText.Get()})
            t->SetEnabled(false);
        hud->LowHealthVignetteController = Element<engine::Image>("LowHealthVignette");
        // Red with zero alpha: the vignette is present but invisible until something raises the
        // alpha.
        hud->LowHealthVignetteController->color = {1.f, 0.f, 0.f, 0.f};
        hud->OyuncuCanBari = Element<engine::Slider>("OyuncuCanBari");
        hud->OyuncuManaBari = Element<engine::Slider>("OyuncuManaBari");
        hud->OyuncuStaminaBari = Element<engine::Slider>("OyuncuStaminaBari");
        hud->OyuncuXPBari = Element<engine::Slider>("OyuncuXPBari");
        hud->CanMiktari = Element<engine::Text>("CanMiktari");
        hud->ManaMiktari = Element<engine::Text>("ManaMiktari");
        hud->StaminaMiktari = Element<engine::Text>("StaminaMiktari");
        hud->SkorText = Element<engine::Text>("SkorText");
        hud->TecrubeText = Element<engine::Text>("TecrubeText");
        hud->OyuncuLevelText = Element<engine::Text>("OyuncuLevelText");
        hud->SeviyeAtladinText = Element<engine::Text>("SeviyeAtladinText");
        hud->SeviyeAtladinText->SetEnabled(false);
        hud->InsufficientPotionPopupPanel = Panel("InsufficientPotionPopupPanel");
        hud->InsufficientPotionPopupPanel->SetActive(false);
        return hud;
    }

    // A hero with the record; his third child carries the level-up sound's
    // source.
    Hero Make(const engine::Vector3& at = {0.f, 0.f, 0.f}) {
        // Creates the hero with the record but touches none of the HUD pointers, so a test can
        // also make him without a hub.
        Hero h = MakeHero(at, Pivot(0.f), {.controller = "", .stats = true});
        // The order matters: "Sesler" must be the third child, because the audio source goes on
        // index 2. Children added to the hero before these would shift it.
        for (const char* n : {"Model", "OyuncuYardimciCollider", "Sesler"})
            engine::Object::Create(n, &h.object->transform());
        auto* voice = h.object->transform().GetChild(2)->gameObject()->AddComponent<engine::AudioSource>();
        // Keeps the source silent at start, so a playing source means a sound was actually
        // triggered.
        voice->playOnAwake = false;
        h.stats->seviyeAtlamaSesi = engine::AudioClip::Create("LevelUp", 1.f);
        return h;
    }

    // Counts everything recorded under the name so far; to measure one action, compare the count
    // before and after it.
    static size_t EventCount(const std::string& name) { return engine::Analytics::Events(name).size(); }

    // Plain pointers that own nothing. They are null until MakeHud runs, and a second call points
    // them at the newer hub.
    engine::Object* hudObject = nullptr;
    InterfaceRealm* hud = nullptr;
    engine::Image* loaderFill = nullptr;
};

}  // namespace stats_testing
