/*
 * Records in the player's record and in the plain store which checkpoint volume the hero's helper
 * collider is in, so the last one entered is kept per realm.
 */
#include "game/world/CheckPointKontrol.h"

#include "engine/content/Register.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(CheckPointKontrol) {
    t.Field("checkPointColliderSirasi", &CheckPointKontrol::checkPointColliderSirasi);
}

void CheckPointKontrol::Start() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    _oyuncuUI = player ? player->GetComponent<OyuncuUI>() : nullptr;
}

void CheckPointKontrol::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject()->name != "OyuncuYardimciCollider") return;
    // The hero may have come after this volume started (a scene load brings him
    // along).
    if (!_oyuncuUI) _oyuncuUI = OyuncuUI::Instance.Get();
    OyuncuUI* record = _oyuncuUI.Get();
    // The trigger reports for as long as the collider stays inside, so this test limits the store
    // write to a change of checkpoint.
    if (!record || record->suAnkiCheckPointColliderSirasi == checkPointColliderSirasi) return;
    record->suAnkiCheckPointColliderSirasi = checkPointColliderSirasi;
    // Realm2 has its own key, so progress there does not overwrite the other's; any other scene
    // name uses the plain key.
    const bool realm2 = engine::SceneManager::GetActiveScene().name == "Realm2";
    engine::PlainStore::SetInt(realm2 ? "CheckPointColliderSirasi_2" : "CheckPointColliderSirasi",
                               checkPointColliderSirasi);
}
