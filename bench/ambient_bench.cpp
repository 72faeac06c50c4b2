// Frame cost of the ambient pieces in their steady states: the music director beside a player who is out of combat,
// fighting or dead (the death track restarting every 2 s), and the HUD's interaction feedback with the prompt shown, or
// a gathering bar filling under it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/player/VornKamera.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/OyunIciMuzikDenetleyici.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

Object* UiObject(const std::string& name, Transform* parent) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

}  // namespace

// state.range(0): 0 out of combat, 1 in combat, 2 dead.
static void BM_MusicDirectorFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    Object* player = Object::Create("Player");
    player->SetActive(false);  // only the bench writes his flags
    auto* stats = player->AddComponent<OyuncuUI>();
    auto* actions = player->AddComponent<OyuncuMekanikleriUI>();
    auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
    hub->oyuncu = player;

    rt.BeginConstruction();
    Object* cam = Object::Create("Main Camera");
    cam->AddComponent<VornKamera>();
    cam->AddComponent<AudioSource>()->playOnAwake = false;
    auto* music = cam->AddComponent<OyunIciMuzikDenetleyici>();
    for (int k = 0; k < 6; ++k)
        music->listArkaPlanMuzikVillage.push_back(AudioClip::Create("V" + std::to_string(k), 1e6f));
    for (int k = 0; k < 2; ++k)
        music->listArkaPlanMuzikFight.push_back(AudioClip::Create("C" + std::to_string(k), 1e6f));
    music->olumMuzigi = AudioClip::Create("Death", 2.f);
    for (int k = 0; k < 3; ++k)
        Object::Create("Source" + std::to_string(k), &cam->transform())->AddComponent<AudioSource>()->playOnAwake =
            false;
    rt.EndConstruction();

    actions->oyuncuKavgadaMi = state.range(0) == 1;
    stats->olduMu = state.range(0) == 2;
    rt.RunFor(3.0, kFrame);  // past every cross-fade
    for (auto _ : state) rt.Step(kFrame);
    rt.Reset();
}
BENCHMARK(BM_MusicDirectorFrame)->Arg(0)->Arg(1)->Arg(2);

// state.range(0): 0 the prompt shown and settled, 1 a gathering bar filling as well.
static void BM_InteractionPromptFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    Object* canvas = Object::Create("HUD");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    Object* prompt = UiObject("Prompt", &canvas->transform());
    prompt->AddComponent<CanvasGroup>();
    auto* button = prompt->AddComponent<Button>();
    auto* text = UiObject("Text", &prompt->transform())->AddComponent<Text>();
    Object* panel = UiObject("Panel", &canvas->transform());
    auto* bar = UiObject("Bar", &panel->transform())->AddComponent<Image>();
    auto* barText = UiObject("BarText", &panel->transform())->AddComponent<Text>();

    rt.BeginConstruction();
    auto* f = Object::Create("InteractionFeedback", &canvas->transform())->AddComponent<InteractionFeedback>();
    f->interactionPrompt = prompt;
    f->interactionText = text;
    f->interactionButton = button;
    f->gatheringProgressPanel = panel;
    f->progressBar = bar;
    f->progressText = barText;
    rt.EndConstruction();
    rt.Step(kFrame);

    Object* node = Object::Create("IronVein");
    int used = 0;
    f->ShowInteractionPrompt(
        "[E] Mine", Vector3(0.f), [&used] { ++used; }, node);
    if (state.range(0) == 1) f->ShowGatheringProgress("Iron_Ore", 1e6f);
    rt.RunFor(1.0, kFrame);
    for (auto _ : state) rt.Step(kFrame);
    benchmark::DoNotOptimize(used);
    rt.Reset();
}
BENCHMARK(BM_InteractionPromptFrame)->Arg(0)->Arg(1);
