/*
 * Passes this object, or the image on it, to one field of a shared hub, picked by `targetType`.
 * `Awake` runs it, and it is also registered as a callable method.
 */
#include "game/combat/SceneObjectRegistrar.h"

#include "engine/ui/Image.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/HaritaKontrol.h"

ENGINE_REGISTER(SceneObjectRegistrar) {
    t.Field("targetType", &SceneObjectRegistrar::targetType).Method("Register", &SceneObjectRegistrar::Register);
}

void SceneObjectRegistrar::Register() {
    switch (targetType) {
        case RegistrationTarget::MainCamera:
            if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->Kamera = gameObject();
            break;
        case RegistrationTarget::EkranKararmasi:
            // The image must sit on this same object, since children are not searched.
            if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->EkranKararmasi = GetComponent<engine::Image>();
            break;
        case RegistrationTarget::HaritaEkranKararmasi:
            if (HaritaKontrol* map = HaritaKontrol::Instance.Get()) map->EkranKararmasi = GetComponent<engine::Image>();
            break;
    }
}
