/*
 * Each frame Update fills its empty references from the game manager and the interface, picks a
 * target position and turns the object by the angle Angle returns. It waits until player, beacon
 * and camera are all found, even when a dynamic target would replace the beacon.
 */
#include "game/QuestSystem/GorevOkuUI.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/content/Register.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(GorevOkuUI) {
    t.Field("Oyuncu", &GorevOkuUI::Oyuncu)
        .Field("HolyShine", &GorevOkuUI::HolyShine)
        .Field("MainKamera", &GorevOkuUI::MainKamera);
}

float GorevOkuUI::Angle(const engine::Vector3& a, const engine::Vector3& b) {
    const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    // A target exactly at the player's position gives a zero vector, and the division below would
    // fail.
    if (lengths < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    return std::acos(std::clamp(glm::dot(a, b) / lengths, -1.f, 1.f)) * engine::Mathf::Rad2Deg;
}

void GorevOkuUI::Update() {
    GameManager* hub = GameManager::Instance.Get();
    if (!Oyuncu && hub) Oyuncu = hub->oyuncu;
    if (!HolyShine && hub) HolyShine = hub->HolyShine;
    if (!MainKamera)
        if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) MainKamera = hud->Kamera;
    engine::Object* player = Oyuncu.Get();
    engine::Object* beacon = HolyShine.Get();
    engine::Object* camera = MainKamera.Get();
    if (!player || !beacon || !camera) return;
    engine::Vector3 target = beacon->transform().position();
    if (const auto* q = player->GetComponent<OyuncuGorevKontrol>()) {
        if (engine::Object* dynamic = q->DynamicTargetTransform.Get())
            target = dynamic->transform().position();
        else if (q->DynamicQuestTarget)
            target = *q->DynamicQuestTarget;
    }
    yardimciVektor = target - player->transform().position();
    vektorlerArasindakiAci = Angle(camera->transform().forward(), yardimciVektor);
    transform().SetLocalRotation(engine::Quat::Euler(0.f, 0.f, vektorlerArasindakiAci));
}
