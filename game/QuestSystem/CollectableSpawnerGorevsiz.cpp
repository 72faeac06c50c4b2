#include "game/QuestSystem/CollectableSpawnerGorevsiz.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "game/combat/KirilabilirKutu.h"

ENGINE_REGISTER(CollectableSpawnerGorevsiz) {
    t.Field("altinAralikDegeri_1", &CollectableSpawnerGorevsiz::altinAralikDegeri_1)
        .Field("altinAralikDegeri_2", &CollectableSpawnerGorevsiz::altinAralikDegeri_2)
        .Field("kontrolAraligi", &CollectableSpawnerGorevsiz::kontrolAraligi);
}

void CollectableSpawnerGorevsiz::Start() {
    int slot = 0;
    for (engine::Transform* child : transform().children())
        if (auto* crate = child->gameObject()->GetComponent<KirilabilirKutu>()) {
            crate->dizidekiSirasi = slot++;
            doluSlotlar.push_back(true);
        }
}

void CollectableSpawnerGorevsiz::Update() {
    sayac_ += engine::Time::deltaTime;
    if (sayac_ < kontrolAraligi) return;
    sayac_ = 0.f;
    Kontrol();
}

void CollectableSpawnerGorevsiz::Kontrol() {
    std::vector<engine::Object*> broken;
    for (engine::Transform* child : transform().children()) {
        auto* crate = child->gameObject()->GetComponent<KirilabilirKutu>();
        if (!crate || !crate->kutuKirilmakUzereMi) continue;
        if (crate->dizidekiSirasi >= 0 && crate->dizidekiSirasi < static_cast<int>(doluSlotlar.size()))
            doluSlotlar[static_cast<size_t>(crate->dizidekiSirasi)] = false;
        broken.push_back(child->gameObject());
    }
    for (engine::Object* o : broken) engine::Destroy(o);
}
