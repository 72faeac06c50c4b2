/*
 * Writes the localized text or image path of one key into a display element on the same object.
 * Awake looks the elements up once and does the first refresh; while the component is enabled, its
 * subscription to the language event runs LoadKey again after each change.
 */
#include "game/shell/VyLocalize.h"

#include "engine/content/Register.h"
#include "engine/content/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(VyLocalize) {
    t.Field("Key", &VyLocalize::Key).Field("filePath", &VyLocalize::filePath).Method("LoadKey", &VyLocalize::LoadKey);
}

void VyLocalize::Awake() {
    text = GetComponent<engine::Text>();
    textMesh = GetComponent<engine::TextMesh>();
    image = GetComponent<engine::Image>();
    rawImage = GetComponent<engine::RawImage>();
    LoadKey();
}

void VyLocalize::OnEnable() {
    // Enabling does not refresh: an element that was off during a change keeps the old language
    // until the next change or an explicit LoadKey.
    if (_subscription == 0) _subscription = VyLocalization::OnLanguageChanged.Add([this] { LoadKey(); }, this);
}

// An id of 0 means not subscribed, so a disable followed by a destroy removes the subscription
// only once.
void VyLocalize::OnDisable() {
    if (_subscription != 0) VyLocalization::OnLanguageChanged.Remove(_subscription);
    _subscription = 0;
}

void VyLocalize::OnDestroy() { OnDisable(); }

void VyLocalize::LoadKey() {
    if (Key.empty()) return;
    if (engine::Text* t = text.Get()) {
        t->text = VyLocalization::Get(Key);
    } else if (engine::Image* img = image.Get()) {
        // The folder is itself a table entry, so a language can bring its own pictures: with "UI/"
        // under "FilePath" and "Flag" under the key, the path is "UI/Flag".
        filePath = VyLocalization::Get("FilePath");
        std::string path = filePath + VyLocalization::Get(Key);
        if (engine::Resources::LoadSprite(path)) img->sprite = path;  // a missing sprite keeps what it showed
    } else if (engine::RawImage* raw = rawImage.Get()) {
        filePath = VyLocalization::Get("FilePath");
        std::string path = filePath + VyLocalization::Get(Key);
        if (engine::Resources::Exists(path)) raw->texture = path;
    } else if (engine::TextMesh* mesh = textMesh.Get()) {
        mesh->text = VyLocalization::Get(Key);
    }
}
