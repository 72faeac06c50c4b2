/*
 * Pays gems to the player who touches the pickup, using a sound holder and a HUD panel that the
 * update looks up by tag until they are found; a missing holder costs the sound, not the gems.
 */
#include "game/QuestSystem/ToplanabilirGem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/QuestSystem/TiklamaDenetleyici.h"
#include "game/QuestSystem/ToplanabilirAltin.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(ToplanabilirGem) {
    t.Field("GemSesi", &ToplanabilirGem::GemSesi)
        .Field("GemKazandinText", &ToplanabilirGem::GemKazandinText)
        .Field("gemDegeri", &ToplanabilirGem::gemDegeri);
}

void ToplanabilirGem::Update() {
    if (!tiklamaDenetleyici) tiklamaDenetleyici = engine::Runtime::Get().FindWithTag("TiklamaDenetleyici");
    if (!GamePanel) GamePanel = engine::Runtime::Get().FindWithTag("GamePanel");
}

void ToplanabilirGem::OnTriggerEnter(engine::Collider& other) {
    if (picked_ || other.gameObject()->tag != "Player") return;
    // Raised first because the object lives until the end of the frame, and another player
    // collider entering in that time would be paid again.
    picked_ = true;
    // An authored 0 or -3 still pays 1.
    mobdanDusenGem = std::max(gemDegeri, 1);
    if (engine::Object* holder = tiklamaDenetleyici.Get()) {
        auto* sounds = holder->GetComponent<TiklamaDenetleyici>();
        auto* source = holder->GetComponent<engine::AudioSource>();
        if (sounds && source && !sounds->sfxButonlar.empty()) {
            // The list must hold a clip even when GemSesi is set, or the sound is skipped.
            source->clip = GemSesi ? GemSesi : sounds->sfxButonlar[0];
            source->Play();
        }
    }
    GameManager* hub = GameManager::Instance.Get();
    if (OyuncuUI* stats = hub ? hub->oyuncuUI.Get() : nullptr) stats->AddGem(mobdanDusenGem);
    ToplanabilirAltin::ShowAmount(GemKazandinText, GamePanel.Get(), mobdanDusenGem);
    engine::Destroy(gameObject());
}
