#pragma once
// The mount registry of the running game: every definition, the unlocked ids and the selected id
// (both kept in the progress store), the unlock requirements, purchases for gold, and the HUD's
// indicator that some mount could be bought. It survives scene loads; a second copy destroys
// itself. The unlocked list only grows, and an id no definition knows is kept and saved back.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/world/MountSystem/MountData.h"

class MountManager : public engine::Component {
    ENGINE_COMPONENT(MountManager)
public:
    static inline engine::Ref<MountManager> Instance;
    static constexpr float MOUNT_NOTIFICATION_COOLDOWN = 180.f;

    std::vector<MountDataPtr> allMounts;  // order of the shop slots, free unlocks and availability check
    std::string selectedMountID;
    engine::Event<MountDataPtr> OnSelectedMountChanged;  // after loading and every selection
    std::vector<std::string> unlockedMountIDs;

    MountDataPtr GetSelectedMountData() const;
    bool IsUnlocked(const std::string& mountID) const;
    void SelectMount(const std::string& mountID);
    // The first unmet requirement (level, quest, kills, mined ore) gives false and its reason.
    bool AreUnlockRequirementsMet(const MountData* data, std::string& lockReason) const;
    bool PurchaseMount(const MountData* mountData);
    bool CheckIfAnyMountAvailableToPurchase() const;

    // The localized text of a key, or the English fallback when the table has none.
    static std::string Text(const char* key, const char* fallback);
    // Fills "{0}", "{1}", ... with the given texts.
    static std::string Fill(std::string format, std::initializer_list<std::string> args);

    void LoadMountData();
    void SaveMountData();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine MountNotificationRoutine();
};
