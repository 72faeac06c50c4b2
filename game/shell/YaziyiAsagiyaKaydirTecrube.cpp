/*
 * Shows an amount with a localized word while moving the text down and fading it. Update does all
 * the writing; the language listener only sets _dirty, so a language change shows on the next
 * frame.
 */
#include "game/shell/YaziyiAsagiyaKaydirTecrube.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(YaziyiAsagiyaKaydirTecrube) {
    t.Field("tecrubeMiktari", &YaziyiAsagiyaKaydirTecrube::tecrubeMiktari);
}

void YaziyiAsagiyaKaydirTecrube::OnEnable() {
    // Set on each enable, because a language change while disabled reaches no listener.
    _dirty = true;
    _languageListener = VyLocalization::OnLanguageChanged.Add([this] { _dirty = true; }, this);
}

// The listener captures `this`, so it must be gone before the component is.
void YaziyiAsagiyaKaydirTecrube::OnDisable() { VyLocalization::OnLanguageChanged.Remove(_languageListener); }

void YaziyiAsagiyaKaydirTecrube::Update() {
    engine::Text* text = GetComponent<engine::Text>();
    // Without a text component _dirty stays set, and the line is written once one is there.
    if (text && (_dirty || tecrubeMiktari != _shownAmount)) {
        std::string line = fmt::format("{} {}", tecrubeMiktari, VyLocalization::Get("TecrubeKazanildi"));
        if (text->text != line) text->text = std::move(line);
        _shownAmount = tecrubeMiktari;
        _dirty = false;
    }

    const float dt = engine::Time::deltaTime;
    engine::Transform& t = transform();
    yardimciVektor = t.localPosition();
    yardimciVektor.y -= kFallSpeed * dt;
    t.SetLocalPosition(yardimciVektor);

    if (text) {
        yardimciColor = text->color;
        yardimciColor.a -= kFadeSpeed * dt;
        text->color = yardimciColor;
    }
}
