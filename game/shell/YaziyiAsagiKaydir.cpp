/*
 * Builds a pickup line and moves it down while fading it. Awake settles the kind from the tag and
 * writes the first line; Update then refreshes a changed amount, schedules removal for the
 * resource kind, and applies the motion and fade.
 */
#include "game/shell/YaziyiAsagiKaydir.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(YaziyiAsagiKaydir) { t.Field("altinMiktari", &YaziyiAsagiKaydir::altinMiktari); }

void YaziyiAsagiKaydir::Awake() {
    cachedText = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    cachedTag = tag();
    // The comparison is case-sensitive, so a tag such as "iron" falls to the gold kind.
    isResourceType = cachedTag == "Iron" || cachedTag == "wood" || cachedTag == "herb";
    BuildText();
}

void YaziyiAsagiKaydir::BuildText() {
    if (isResourceType)
        targetText = cachedTag + " Collected";
    else
        targetText = fmt::format("{} {}", altinMiktari, VyLocalization::Get("AltinKazanildi"));
    _shownAmount = altinMiktari;
    textInitialized = true;
    if (engine::Text* text = cachedText.Get()) text->text = targetText;
}

void YaziyiAsagiKaydir::Update() {
    // The creator sets the amount after creation; the shown amount follows it.
    if (!isResourceType && (!textInitialized || altinMiktari != _shownAmount)) BuildText();

    // The flag lets Destroy be scheduled once, not again on each frame of the delay.
    if (isResourceType && !yokEdiliyorMu) {
        yokEdiliyorMu = true;
        engine::Destroy(gameObject(), kResourceLifetime);
    }

    const float dt = engine::Time::deltaTime;
    engine::Transform& t = transform();
    yardimciVektor = t.localPosition();
    yardimciVektor.y -= kFallSpeed * dt;
    t.SetLocalPosition(yardimciVektor);

    if (engine::Text* text = cachedText.Get()) {
        yardimciColor = text->color;
        // From alpha 1 the text is fully clear after 1 / 0.2 = 5 s, as long as a resource line
        // lives.
        yardimciColor.a -= kFadeSpeed * dt;
        text->color = yardimciColor;
    }
}
