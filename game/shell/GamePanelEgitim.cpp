/*
 * Keeps the guidance pages and their panel switched off: Start deactivates them all once, and
 * Update deactivates the panel again whenever it is found active.
 */
#include "game/shell/GamePanelEgitim.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(GamePanelEgitim) {
    t.Field("EgitimPanelleri", &GamePanelEgitim::EgitimPanelleri)
        .Field("Interface", &GamePanelEgitim::Interface)
        .Field("GamePanel", &GamePanelEgitim::GamePanel)
        .Field("EgitimPanel", &GamePanelEgitim::EgitimPanel)
        .Field("sfxButon", &GamePanelEgitim::sfxButon)
        .Field("acikOlanPanel", &GamePanelEgitim::acikOlanPanel)
        .Method("btnSkipEgitimPaneli_OnClick", &GamePanelEgitim::btnSkipEgitimPaneli_OnClick)
        .Method("BtnEgitimPaneliniGerilet_OnClick", &GamePanelEgitim::BtnEgitimPaneliniGerilet_OnClick)
        .Method("BtnEgitimPaneliniIlerlet_OnClick", &GamePanelEgitim::BtnEgitimPaneliniIlerlet_OnClick);
}

void GamePanelEgitim::Start() {
    for (const auto& page : EgitimPanelleri)
        if (engine::Object* o = page.Get()) o->SetActive(false);
    if (engine::Object* panel = EgitimPanel.Get()) panel->SetActive(false);
}

void GamePanelEgitim::Update() {
    // Only the panel is checked each frame, so a page activated after Start keeps its own active
    // flag. Testing activeSelf first limits the SetActive call to frames in which the panel was
    // switched on.
    if (engine::Object* panel = EgitimPanel.Get(); panel && panel->activeSelf()) panel->SetActive(false);
}
