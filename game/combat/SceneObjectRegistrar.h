#pragma once
// The hubs live across scene loads while the main camera and the screen-fade images belong to each
// scene: this hands such a scene object to its hub when the object is created. A hub that does
// not exist yet gets nothing.
#include "engine/content/Register.h"
#include "engine/core/Component.h"

class SceneObjectRegistrar : public engine::Component {
    ENGINE_COMPONENT(SceneObjectRegistrar)
public:
    enum class RegistrationTarget { MainCamera = 0, EkranKararmasi = 1, HaritaEkranKararmasi = 2 };

    RegistrationTarget targetType = RegistrationTarget::MainCamera;

    void Register();
    void Awake() override { Register(); }
};

ENGINE_ENUM_NAMES(SceneObjectRegistrar::RegistrationTarget, "MainCamera", "EkranKararmasi", "HaritaEkranKararmasi");
