#pragma once
// An object of the world that exists for a newer quest only: its renderers and colliders, and those
// of everything under it, are on exactly while quest `GerekliGorevID` is active (taken and not yet
// turned in). It follows the quest's acceptance and completion while enabled; without a quest
// manager it stays as authored.
#include <string>

#include "engine/core/Component.h"

struct QuestDefinition;

class GorevAktifseObjeyiAc : public engine::Component {
    ENGINE_COMPONENT(GorevAktifseObjeyiAc)
public:
    std::string GerekliGorevID;

    void KontrolEtVeAyarla();
    void OnQuestStatusChanged(const QuestDefinition& quest);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    int _accepted = 0, _completed = 0;
};
