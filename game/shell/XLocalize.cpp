/*
 * Fills one display element on its object from its key, once, in Awake, and does not follow later
 * language changes.
 */
#include "game/shell/XLocalize.h"

#include "engine/content/Register.h"
#include "engine/content/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/shell/XLocalization.h"

ENGINE_REGISTER(XLocalize) { t.Field("Key", &XLocalize::Key).Field("filePath", &XLocalize::filePath); }

void XLocalize::Awake() {
    text = GetComponent<engine::Text>();
    image = GetComponent<engine::Image>();
    rawImage = GetComponent<engine::RawImage>();
    engine::Object* self = gameObject();
    // Text comes before image and image before raw image; only the first one present is written.
    if (engine::Text* t = text.Get()) {
        t->text = XLocalization::Get(self, Key);
    } else if (engine::Image* img = image.Get()) {
        filePath = XLocalization::Get(self, "FilePath");
        std::string path = filePath + XLocalization::Get(self, Key);
        // A path without a sprite clears the image. A failed lookup returns its key, so with
        // neither entry present the key "Flag" gives the path "FilePathFlag".
        img->sprite = engine::Resources::LoadSprite(path) ? path : std::string();
    } else if (engine::RawImage* raw = rawImage.Get()) {
        filePath = XLocalization::Get(self, "FilePath");
        std::string path = filePath + XLocalization::Get(self, Key);
        raw->texture = engine::Resources::Exists(path) ? path : std::string();
    }
}
