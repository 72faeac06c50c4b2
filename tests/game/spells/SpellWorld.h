#pragma once
// A world for the spells' tests: a floor, a HUD hub with the refusal notices, and a caster built
// in code with the stats record, the action controller, the spell effects, ten cooldown widgets and
// a state machine from tests/fixtures/player/animators; beside him the spell book with tables whose
// values say which spell and level they belong to (mana = 10 x (index + 1) + level - 1).
#include <string>
#include <vector>

#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/WarningUI.h"
#include "game/spells/SkillBuyuEfektiKontrol.h"
#include "game/spells/SkillEvents.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "tests/game/player/PlayerWorld.h"

namespace spell_testing {

using player_testing::Hero;

inline std::vector<float> Table(float first, float step) {
    std::vector<float> t;
    for (int i = 0; i < 30; ++i) t.push_back(first + step * static_cast<float>(i));
    return t;
}

class SpellWorld : public player_testing::PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Build();
    }
    // A new world within the test, for tables of cases that each need a fresh caster.
    void Rebuild() {
        SkillEvents::RemoveListener(listener_);
        rt().Reset();
        Build();
    }
    void Build() {
        raised.clear();
        raisedAt.clear();
        Floor();
        MakeHud();
        MakeBook();
        listener_ = engine::Object::Create("Listener");
        SkillEvents::AddListener(listener_, [this](const SkillEventData& d) {
            raised.push_back(d);
            raisedAt.push_back(static_cast<float>(engine::Time::time));
        });
    }
    void TearDown() override {
        SkillEvents::RemoveListener(listener_);
        PlayerWorld::TearDown();
    }

    // A warning toast whose panel starts hidden, as the HUD's does.
    WarningUI* Toast() {
        engine::Object* o = engine::Object::Create("Toast");
        engine::Object* panel = engine::Object::Create("Panel", &o->transform());
        o->SetActive(false);
        auto* w = o->AddComponent<WarningUI>();
        w->warningPanel = panel;
        w->warningText = panel->AddComponent<engine::Text>();
        o->SetActive(true);
        return w;
    }

    engine::Text* Notice(const std::string& name) {
        engine::Object* o = engine::Object::Create(name, &hud->transform());
        auto* t = o->AddComponent<engine::Text>();
        t->SetEnabled(false);
        return t;
    }

    void MakeHud() {
        engine::Object* o = engine::Object::Create("InterfaceRealm");
        hud = o->AddComponent<InterfaceRealm>();
        hud->YetersizManaText = Notice("YetersizManaText");
        hud->SkillHazirDegilText = Notice("SkillHazirDegilText");
        hud->SkillZatenAktifText = Notice("SkillZatenAktifText");
        hud->yetersizStaminaText = Notice("yetersizStaminaText");
    }

    void MakeBook() {
        engine::Object* o = engine::Object::Create("SkillEkraniKontrol");
        book = o->AddComponent<SkillSecmeEkraniKontrol>();
        std::vector<float>* mana[] = {&book->healManaCostlari,        &book->thunderStormManaCostlari,
                                      &book->fireFissureManaCostlari, &book->iceArrowManaCostlari,
                                      &book->meteorManaCostlari,      &book->firePhoenixManaCostlari,
                                      &book->fireSwordManaCostlari,   &book->magicShieldManaCostlari,
                                      &book->flameSprintManaCostlari, &book->buyuluKanatManaCostlari};
        for (int i = 0; i < 10; ++i) *mana[i] = Table(10.f * static_cast<float>(i + 1), 1.f);
        book->buyuluKanatSkillPowerlari = Table(60.f, -1.f);
    }

    // The caster stands on the floor, alive, at `level`, with full mana and every widget hidden.
    Hero MakeCaster(int level = 30, const char* controller = "Caster") {
        Hero h = MakeHero({0.f, 0.f, 0.f}, Pivot(0.f), {.controller = controller, .stats = true});
        effects = h.object->AddComponent<SkillBuyuEfektiKontrol>();
        // The shipped effects: the spawn routines need their templates.
        effects->listSkillEnchant = {engine::Template{"fx/ThunderStrike"}, engine::Template{"fx/ThunderOrbs"},
                                     engine::Template{"fx/FireFissure"},   engine::Template{"fx/IceArrow"},
                                     engine::Template{"fx/HealAura"},      engine::Template{"fx/MeteorShower"},
                                     engine::Template{"fx/FirePhoenix"},   engine::Template{"fx/FlameTrail"},
                                     engine::Template{"fx/ThunderAura"}};
        effects->iceShatterEffectTemplate = engine::Template{"fx/IceShatter"};
        for (int slot = 0; slot < 10; ++slot) {
            engine::Object* button = engine::Object::Create("Slot" + std::to_string(slot), &hud->transform());
            h.actions->cdPerdeleri.emplace_back(
                engine::Object::Create("CdPerde", &button->transform())->AddComponent<engine::Image>());
            h.actions->cdler.emplace_back(
                engine::Object::Create("CdText", &button->transform())->AddComponent<engine::Text>());
        }
        Frames(3);  // grounded, started, stats loaded
        h.stats->OyuncuLeveli = level;
        h.stats->OyuncuManasi = h.stats->OyuncuAzamiManasi = 1000.f;
        h.stats->manaYenilemeKatsayisi = 0.f;  // mana moves only by what the spells do
        return h;
    }

    // Mana cost at level 1 of a spell index.
    static float Cost(int index) { return 10.f * static_cast<float>(index + 1); }

    InterfaceRealm* hud = nullptr;
    SkillSecmeEkraniKontrol* book = nullptr;
    SkillBuyuEfektiKontrol* effects = nullptr;
    std::vector<SkillEventData> raised;
    std::vector<float> raisedAt;

private:
    engine::Object* listener_ = nullptr;
};

}  // namespace spell_testing
