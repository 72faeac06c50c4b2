/*
 * Each frame the squared player distance is compared with the squared range, and a crossing flips
 * bolgeSpawneriAktifMi and starts one coroutine that switches the children. The flag flips before
 * the wait, so the next frame does not start a second coroutine for the same crossing.
 */
#include "game/combat/SpawnerKontrol.h"

#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(SpawnerKontrol) {
    t.Field("bolgeSpawnerMesafesi", &SpawnerKontrol::bolgeSpawnerMesafesi)
        .Field("bolgeSpawneriAktifMi", &SpawnerKontrol::bolgeSpawneriAktifMi)
        .Method("ChildleriAktiflestir", &SpawnerKontrol::ChildleriAktiflestir)
        .Method("ChildleriPasiflestir", &SpawnerKontrol::ChildleriPasiflestir);
}

void SpawnerKontrol::Start() {
    // Without a GameManager here oyuncu keeps the value it had, and while it is empty Update
    // returns early.
    if (GameManager* hub = GameManager::Instance.Get()) oyuncu = hub->oyuncu;
}

void SpawnerKontrol::Update() {
    engine::Object* player = oyuncu.Get();
    if (!player) return;
    float d2 = engine::Vec3::SqrMagnitude(player->transform().position() - transform().position());
    // With the default 250, r2 is 62500: a player 260 away gives 67600 and switches the region
    // off.
    float r2 = bolgeSpawnerMesafesi * bolgeSpawnerMesafesi;
    if (bolgeSpawneriAktifMi && d2 > r2) {
        bolgeSpawneriAktifMi = false;
        StartCoroutine(SwitchAfterAFrame(false));
    } else if (!bolgeSpawneriAktifMi && d2 < r2) {
        bolgeSpawneriAktifMi = true;
        StartCoroutine(SwitchAfterAFrame(true));
    }
}

engine::Routine SpawnerKontrol::SwitchAfterAFrame(bool on) {
    co_await engine::WaitForSeconds(engine::Time::deltaTime);
    if (on) ChildleriAktiflestir();
    else ChildleriPasiflestir();
}

void SpawnerKontrol::ChildleriAktiflestir() {
    // A copy: switching a child on may add objects under this region.
    std::vector<engine::Transform*> children = transform().children();
    // Only direct children are switched; this object stays on to see the player return.
    for (engine::Transform* c : children) c->gameObject()->SetActive(true);
}

void SpawnerKontrol::ChildleriPasiflestir() {
    std::vector<engine::Transform*> children = transform().children();
    for (engine::Transform* c : children) c->gameObject()->SetActive(false);
}
