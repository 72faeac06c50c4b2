#pragma once
// The timed gathering that the two quest gatherables share (`YeniToplanabilirItem` of the newer
// quests, `ToplanabilirItem` of the quest table): the interact button "keyCollect" with the item's
// name, the refusal in combat, the 4 s progress bar, and the wait that ends after 4 s of game time
// standing still and is broken off by combat or by more than 0.1 m of movement. The gatherables keep
// their own flags and completion; this holds only what is the same for both.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
class Component;
class Object;
}  // namespace engine

class ZamanliToplama {
public:
    static constexpr float kToplamaSuresi = 4.f;   // seconds of game time
    static constexpr float kHareketSiniri = 0.1f;  // metres the player may drift

    // The localized object name; without an entry, the name less "(Clone)" and trimmed.
    static std::string GorunenAd(const engine::Object& item);
    // The player's action controller reports a fight.
    static bool SavastaMi(engine::Object* player);
    // The red screen-centre "You are in combat" text.
    static void SavastaUyar();
    // The contextual interact button, labelled "keyCollect", with the name and no target label.
    static void ButonuGoster(std::function<void()> onPress, const std::string& name);
    static void ButonuGizle();
    // The progress bar for the name over the gathering time.
    static void IlerlemeyiGoster(const std::string& name);
    // The progress bar hidden and the "Interrupted!" text shown 1 m over the item.
    static void KesildiGoster(const engine::Vector3& itemPosition);

    // The wait: completes after `sure` seconds of game time, or breaks off when the player fights or
    // moves; the callbacks run from inside the routine, which ends after either.
    static engine::Routine Bekle(engine::Ref<engine::Object> player, float sure, std::function<void()> tamamla,
                                 std::function<void()> kes);

    // The steps both gatherables take alike, over their own state. `alindi`: the item is taken.
    struct Durum {
        bool& isGathering;
        engine::RoutineHandle& gatheringCoroutine;
        engine::Ref<engine::Object>& currentPlayer;
    };
    // The player leaving the trigger forgets him and hides the button; true when a gathering must
    // then be broken off.
    static bool TetiktenCikti(Durum durum, engine::Collider& other);
    // Refuses in combat; else hides the button, shows the bar and starts the wait on `owner`.
    static void Baslat(engine::Component& owner, Durum durum, engine::Object* player, bool alindi,
                       std::function<void()> tamamla, std::function<void()> kes);
    // Stops the wait and shows the break; true when the button is to be offered again.
    static bool Kes(engine::Component& owner, Durum durum, bool alindi);
};
