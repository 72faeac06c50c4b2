#include "game/combat/AlinanHasarHareket.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"

ENGINE_REGISTER(AlinanHasarHareket) { t.Field("hareketHizi", &AlinanHasarHareket::hareketHizi); }

void AlinanHasarHareket::Awake() {
    // One enemy model is authored ten times smaller, so its label is scaled and sped up to match.
    engine::Transform* parent = transform().parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    if (grandparent && grandparent->gameObject()->name == "goblin2(Clone)") {
        transform().SetLocalScale(engine::Vector3(10.f));
        hareketHizi *= 10.f;
    }
}

void AlinanHasarHareket::Update() {
    engine::Vector3 p = transform().localPosition();
    p.y += engine::Time::deltaTime * hareketHizi;
    transform().SetLocalPosition(p);
}
