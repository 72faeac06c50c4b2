/*
 * Compares the player's distance with the limit once a frame and touches the label object just
 * when the wanted state differs from gozukuyorMu. Start takes that flag from the label itself, so
 * a label that begins in the wrong state is corrected by the first Update that finds a player.
 */
#include "game/QuestSystem/NPC/NPC.h"

#include <glm/geometric.hpp>

#include "engine/content/Register.h"
#include "engine/physics/Rigidbody.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(NPC) {
    t.Field("Player", &NPC::Player)
        .Field("Text", &NPC::Text)
        .Method("textAktif", &NPC::textAktif)
        .Method("textPasif", &NPC::textPasif);
}

void NPC::Start() {
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->constraints |= engine::RigidbodyConstraints::FreezeRotation;
    if (engine::Object* label = Text.Get()) gozukuyorMu = label->activeSelf();
}

void NPC::textAktif() {
    if (engine::Object* label = Text.Get()) label->SetActive(true);
    gozukuyorMu = true;
}

void NPC::textPasif() {
    if (engine::Object* label = Text.Get()) label->SetActive(false);
    gozukuyorMu = false;
}

void NPC::Update() {
    if (!Player)
        if (GameManager* hub = GameManager::Instance.Get()) Player = hub->oyuncu;
    engine::Object* player = Player.Get();
    if (!player) return;
    const float d = glm::distance(player->transform().position(), transform().position());
    // Both tests are strict, so at exactly 5 m the label keeps its state: 4.9 shows it, 5.1 hides
    // it.
    if (d < kLabelDistance && !gozukuyorMu)
        textAktif();
    else if (d > kLabelDistance && gozukuyorMu)
        textPasif();
}
