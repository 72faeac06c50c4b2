#include "game/shell/InterfaceRealm.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/store/Stores.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(InterfaceRealm) {
    t.Field("sfxButton", &InterfaceRealm::sfxButton)
        .Field("SkorText", &InterfaceRealm::SkorText)
        .Field("GemText", &InterfaceRealm::GemText)
        .Field("HealPotMiktariText", &InterfaceRealm::HealPotMiktariText)
        .Field("ManaPotMiktariText", &InterfaceRealm::ManaPotMiktariText)
        .Field("GemIcon", &InterfaceRealm::GemIcon)
        .Field("EkranKararmasi", &InterfaceRealm::EkranKararmasi)
        .Field("Kamera", &InterfaceRealm::Kamera)
        .Field("GamePanel", &InterfaceRealm::GamePanel)
        .Field("LoadingPanel", &InterfaceRealm::LoadingPanel)
        .Field("LoadingBackgroundImage", &InterfaceRealm::LoadingBackgroundImage)
        .Field("LoadingBackgroundSprites", &InterfaceRealm::LoadingBackgroundSprites)
        .Field("LoadingFillImage", &InterfaceRealm::LoadingFillImage)
        .Field("LoadingText", &InterfaceRealm::LoadingText)
        .Method("OynatCikisButonuSesi", &InterfaceRealm::OynatCikisButonuSesi);
}

void InterfaceRealm::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    transform().SetParent(nullptr);
    gameObject()->KeepAcrossScenes();
    engine::AudioListener::volume = engine::PlainStore::GetFloat("AudioVolume", 1.f);
    _audioSource = GetComponent<engine::AudioSource>();
    if (_audioSource) _audioSource->volume = 0.65f;
    _canvas = GetComponent<engine::Canvas>();
}

void InterfaceRealm::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void InterfaceRealm::OynatCikisButonuSesi() {
    engine::AudioSource* source = _audioSource.Get();
    if (!source || sfxButton.size() < 2) return;
    source->clip = sfxButton[1];
    source->Play();
}
