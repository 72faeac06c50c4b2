/*
 * Builds the scenes the ambient tests act on, on top of the shared test world. MakeFeedback lays
 * out a HUD, wires the chosen pieces into an InteractionFeedback and runs one step; MakeMusic
 * makes a player if there is none yet, then a camera with the music component and its sources, and
 * leaves the first step to the test. Both fill a component's fields inside a construction bracket,
 * so that Awake finds them set. Tests reach the scene through the raw pointers the builders leave
 * in the fixture, which hold only as long as that scene does.
 */
#pragma once
// Small scenes for the ambient tests: a HUD canvas with the interaction feedback and its pieces, and a camera carrying
// the music director with its four sources, beside a player whose state the test sets (the player object stays
// inactive, so only the test writes his flags).
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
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
#include "tests/support/TestWorld.h"

// Which pieces of the interaction feedback the test scene wires.
struct FeedbackParts {
    // A false flag leaves the component's field unset while the piece itself is still built, so a
    // test can check that it stays untouched. Only group differs: it decides whether the prompt
    // gets a CanvasGroup at all. Designated initializers must name the flags in this order.
    bool prompt = true, text = true, button = true, group = true, panel = true, bar = true, progressText = true;
};

// Shape of the music scene. The clip counts may be 0, which leaves the list empty.
struct MusicSetup {
    float villageLength = 60.f, combatLength = 60.f, deathLength = 60.f;
    // children must stay within 0 to 3, because MakeMusic uses it to index a table of three slots.
    // With 2, for example, deathSource is not assigned.
    int villageClips = 6, fightClips = 2, children = 3;
    bool deathClip = true;
};

class AmbientWorld : public testing_support::TestWorld {
protected:
    // Adds a component whose fields `setup` writes before its Awake runs.
    template <class T>
    T* Build(const std::string& name, std::function<void(T&)> setup = {}, engine::Transform* parent = nullptr) {
        // Awake is held back until EndConstruction, so whatever setup writes is in place when
        // Awake reads it.
        rt().BeginConstruction();
        engine::Object* o = engine::Object::Create(name, parent);
        T* c = o->AddComponent<T>();
        // The default setup is an empty std::function, and calling one throws, hence the test.
        if (setup) setup(*c);
        rt().EndConstruction();
        return c;
    }

    static engine::Object* UiObject(const std::string& name, engine::Transform* parent) {
        engine::Object* o = engine::Object::Create(name, parent);
        o->AddComponent<engine::RectTransform>();
        return o;
    }

    // ---- the interaction feedback ----

    engine::Object* canvas = nullptr;
    engine::Object* prompt = nullptr;
    engine::Text* promptText = nullptr;
    engine::Button* promptButton = nullptr;
    engine::Object* panel = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* barText = nullptr;
    engine::Object* texts = nullptr;

    // Makes the pieces first and the component last, since its setup only copies pointers to them.
    // The lambda may capture locals by reference because Build runs it before returning.
    InteractionFeedback* MakeFeedback(FeedbackParts parts = {}) {
        canvas = engine::Object::Create("HUD");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::Transform* root = &canvas->transform();
        prompt = UiObject("Prompt", root);
        // Without the group there is nothing to fade, which is the case where a hide takes effect
        // at once.
        if (parts.group) prompt->AddComponent<engine::CanvasGroup>();
        promptButton = prompt->AddComponent<engine::Button>();
        promptText = UiObject("Text", &prompt->transform())->AddComponent<engine::Text>();
        panel = UiObject("Panel", root);
        // Starts the panel at x 55, a place no profession uses, so a test can tell that showing
        // crafting progress moved it while y stayed at -160.
        panel->GetComponent<engine::RectTransform>()->SetAnchoredPosition({55.f, -160.f});
        bar = UiObject("Bar", &panel->transform())->AddComponent<engine::Image>();
        barText = UiObject("BarText", &panel->transform())->AddComponent<engine::Text>();
        texts = UiObject("Texts", root);
        InteractionFeedback* f = Build<InteractionFeedback>(
            "InteractionFeedback",
            [&](InteractionFeedback& c) {
                if (parts.prompt) c.interactionPrompt = prompt;
                if (parts.text) c.interactionText = promptText;
                if (parts.button) c.interactionButton = promptButton;
                if (parts.panel) c.gatheringProgressPanel = panel;
                if (parts.bar) c.progressBar = bar;
                if (parts.progressText) c.progressText = barText;
                // Wired whatever the flags say, since AliveTexts reads the floating texts from
                // this object.
                c.floatingTextParent = texts;
            },
            root);
        Step();  // Start: the prompt and the panel are switched off
        return f;
    }

    // The floating texts alive under the parent, oldest first.
    std::vector<engine::Object*> AliveTexts() const {
        std::vector<engine::Object*> out;
        // A destroyed text can still be listed among the children, so the alive check decides what
        // counts.
        for (engine::Transform* c : texts->transform().children())
            if (c->gameObject()->alive()) out.push_back(c->gameObject());
        return out;
    }

    // ---- the music director ----

    engine::Object* player = nullptr;
    OyuncuUI* stats = nullptr;
    OyuncuMekanikleriUI* actions = nullptr;
    engine::Object* camera = nullptr;
    VornKamera* shake = nullptr;
    OyunIciMuzikDenetleyici* music = nullptr;
    engine::AudioSource* villageSource = nullptr;
    engine::AudioSource* combatSource = nullptr;
    engine::AudioSource* spareSource = nullptr;
    engine::AudioSource* deathSource = nullptr;

    void MakePlayer() {
        player = engine::Object::Create("Player");
        player->tag = "Player";
        // Switched off before the components are added, so they are never part of an active
        // object.
        player->SetActive(false);
        stats = player->AddComponent<OyuncuUI>();
        actions = player->AddComponent<OyuncuMekanikleriUI>();
        engine::Object* hubObject = engine::Object::Create("GameManager");
        GameManager* hub = hubObject->AddComponent<GameManager>();
        hub->oyuncu = player;
        hub->oyuncuUI = stats;
    }

    // Village clips "V0".."V5", combat clips "C0", "C1" and the death clip "Death".
    void MakeMusic(MusicSetup s = {}) {
        // Keeps a player the test made earlier, along with the flags it may have set on him.
        if (!player) MakePlayer();
        rt().BeginConstruction();
        camera = engine::Object::Create("Main Camera");
        shake = camera->AddComponent<VornKamera>();
        // Disabled while construction is still open, so the component is already off when the
        // scene comes to life.
        shake->SetEnabled(false);
        villageSource = camera->AddComponent<engine::AudioSource>();
        villageSource->playOnAwake = false;
        music = camera->AddComponent<OyunIciMuzikDenetleyici>();
        for (int k = 0; k < s.villageClips; ++k)
            music->listArkaPlanMuzikVillage.push_back(
                engine::AudioClip::Create("V" + std::to_string(k), s.villageLength));
        for (int k = 0; k < s.fightClips; ++k)
            music->listArkaPlanMuzikFight.push_back(engine::AudioClip::Create("C" + std::to_string(k), s.combatLength));
        if (s.deathClip) music->olumMuzigi = engine::AudioClip::Create("Death", s.deathLength);
        // Maps the child index to a fixture pointer: 0 is combatSource, 1 spareSource, 2
        // deathSource. The sources are not handed to the music component, so their names and order
        // under the camera are what tells them apart.
        engine::AudioSource** slots[] = {&combatSource, &spareSource, &deathSource};
        for (int k = 0; k < s.children; ++k) {
            auto* src = engine::Object::Create("Source" + std::to_string(k), &camera->transform())
                            ->AddComponent<engine::AudioSource>();
            src->playOnAwake = false;
            *slots[k] = src;
        }
        // By now the clips and child sources are all in place for Awake.
        rt().EndConstruction();
    }

    // Gives an empty string for a null source or one without a clip, so a comparison fails with a
    // readable message instead of a crash.
    static std::string ClipOf(const engine::AudioSource* s) { return s && s->clip ? s->clip->name : std::string(); }
};
