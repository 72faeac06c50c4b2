#pragma once
// A gatherable object of the quest table's "collect" quests; its tag is the item tag the quests
// name. The player presses the interact button and stands still for 4 s (the timed gathering the
// newer quest items share); the gathered object then counts once for every collect quest in
// progress that asks for its tag, completes, pays and advances a quest it was the last one for, and
// is gone. An object no quest asked for stays, gathered and inert, for its spawner to pay and
// recycle (`iteminUzerineGidildiMi`); a pool returning it makes it gatherable again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class MeshRenderer;
}  // namespace engine

class GorevGunlukEkraniKontrol;
class OyuncuGorevKontrol;
class OyuncuUI;
class TiklamaDenetleyici;

class ToplanabilirItem : public engine::Component {
    ENGINE_COMPONENT(ToplanabilirItem)
public:
    engine::Ref<engine::Object> Oyuncu, tiklamaDenetleyici, GorevGunlukPanelButonu, GamePanel;
    bool iteminUzerineGidildiMi = false;     // gathered, not yet paid by a questless spawner
    bool iteminUzerineHicGidildiMi = false;  // gathered; no further gathering until reset
    engine::Ref<TiklamaDenetleyici> cachedTiklamaDenetleyici;
    engine::Ref<engine::AudioSource> cachedTiklamaDenetleyiciAudioSource;
    engine::Ref<OyuncuUI> cachedOyuncuUI;
    engine::Ref<OyuncuGorevKontrol> cachedOyuncuGorevKontrol;
    engine::Ref<GorevGunlukEkraniKontrol> cachedGorevGunlukEkraniKontrol;
    engine::Ref<engine::MeshRenderer> cachedGorevOkuHakikiMeshRenderer;
    bool isGathering = false;
    engine::RoutineHandle gatheringCoroutine;
    engine::Ref<engine::Object> currentPlayer;

    void StartGathering(engine::Object* player);
    void InterruptGathering();
    void CompleteGathering();

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void OfferButton();
    // Counts this object for one collect row; false when the row does not ask for it.
    bool CountFor(const struct DTOGorev& row);
};
