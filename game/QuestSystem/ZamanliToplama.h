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
};
