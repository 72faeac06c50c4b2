// Cost of a paused frame with the magic store open while the potion bundle's three flights run
// (15 health and 15 mana potion icons and 10 gold icons, with their collect sounds).
#include <benchmark/benchmark.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/BuyuluMarketKontrol.h"
#include "game/shell/GameManager.h"
#include "tests/support/TempData.h"

using namespace engine;

// Times runtime steps while a purchase made in the open store plays its flying icons. The setup
// builds the hub, the hero's stats and the store with its panel, labels, gold target and sounds,
// then opens the store through its own button handler. Purchases go through the button handler
// too, so the flights start as they do in play. Each new purchase is launched with the timer
// paused.
static void BM_MagicStoreBundleFlightsFrame(benchmark::State& state) {
    testing_support::TempData data{"ashgrove-bench-magic-store"};
    Runtime& rt = Runtime::Get();
    rt.Reset();
    Object* canvas = Object::Create("HUD");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    Object* hubObject = Object::Create("GameManager");
    auto* hub = hubObject->AddComponent<GameManager>();
    Object* hero = Object::Create("Player");
    hub->oyuncu = Ref<Object>(hero);
    auto* stats = hero->AddComponent<OyuncuUI>();
    hub->oyuncuUI = Ref<OyuncuUI>(stats);
    Object* panel = Object::Create("BuyuluMarketPanel", &canvas->transform());
    panel->AddComponent<RectTransform>();
    Object* o = Object::Create("Store", &canvas->transform());
    auto* store = o->AddComponent<BuyuluMarketKontrol>();
    store->BuyuluMarketPanel = Ref<Object>(panel);
    // The list holds the addresses of the store's label fields, so each gets a separate Text under
    // the panel.
    for (auto* label : {&store->ToplamAltinText, &store->SuAnkiHealPotMiktari, &store->SuAnkiManaPotMiktari,
                        &store->HealPotFiyati, &store->ManaPotFiyati, &store->YetersizAltinText})
        *label = Ref<Text>(Object::Create("Label", &panel->transform())->AddComponent<Text>());
    Object* target = Object::Create("Gold", &canvas->transform());
    target->AddComponent<RectTransform>()->SetAnchoredPosition({700.f, 450.f});
    store->FlyingGoldTargetTransform = Ref<Object>(target);
    store->SFXCollectPotion = AudioClip::Create("Potion", 0.2f);
    store->SFXCollectGold = AudioClip::Create("Gold", 0.2f);
    // One frame lets the store's components start before its button is pressed.
    rt.Step(1.f / 60.f);
    store->BtnMagicStore_OnClick();
    auto launch = [&] {
        // Refilled before each purchase, so repeated launches start from the same balance.
        stats->GemInt = 80;
        store->BtnBuyPotionBundleWithGem_OnClick();
    };
    launch();
    // Counts steps, not seconds: 170 steps of 1/60 s are about 2.83 s, just past the length of a
    // bundle's flights.
    int frame = 0;
    for (auto _ : state) {
        // A bundle's flights last about 2.8 s; the next starts when they are over.
        if (++frame % 170 == 0) {
            state.PauseTiming();
            launch();
            state.ResumeTiming();
        }
        rt.Step(1.f / 60.f);
    }
    // The time scale is global, so it is set back to 1 for the benchmarks that run after this
    // paused one.
    Time::timeScale = 1.f;
    rt.Reset();
}
BENCHMARK(BM_MagicStoreBundleFlightsFrame)->Unit(benchmark::kMicrosecond);
