#pragma once
// A quest giver. The HUD hub's quest-window buttons reach the selected giver's handlers
// (`BtnGorevAccept_OnClick`, `BtnGorevBackToMainMenu_OnClick`, `BtnGorevClose_OnClick`) by their
// registered names; the dialogue itself belongs to the quest code.
#include "engine/core/Component.h"

class GorevVerenManager : public engine::Component {
    ENGINE_COMPONENT(GorevVerenManager)
};
