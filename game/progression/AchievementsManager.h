#pragma once
// The achievements controller of a gameplay scene. What is here is what the player's movement uses
// for the travel achievement (the reached travel level with its distance thresholds), the crate
// counters the breakable crates raise, and the earned toast. The achievement pages and their
// rewards belong to the achievements code.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

class AchievementsManager : public engine::Component {
    ENGINE_COMPONENT(AchievementsManager)
public:
    static inline engine::Ref<AchievementsManager> Instance;
    // The single instance, looked up in the scene when the static is empty.
    static AchievementsManager* Find();

    int travelAchiSeviyesi = 0;                   // 0..5, loaded from "TravelAchiSeviyesi"
    std::vector<int> travelAchiGerekliMiktarlar;  // distance thresholds in tens of units, one per level
    int gorevAchiSeviyesi = 0;  // the quest rank reached ("GorevAchiSeviyesi")
    int suAndaGosterilenAchiSayfaIndexi = 0;      // the page the earned toast refers to (4: travel)
    engine::Ref<engine::Text> AchiKazanildiUyari;  // the earned-toast label

    // Defeat achievements, one entry per enemy kind (an enemy's `dusmanIndexi`).
    std::vector<int> yenilenDusmanMiktarlari;                 // kills per kind
    std::vector<std::string> defeatAchiKeyleri;               // progress-store keys of those counts
    std::vector<std::string> defeatAchiIsimKeyleri;           // localization keys of the kinds' names
    std::vector<int> defeatAchiGerekenMiktarlar{5, 10, 25, 50, 100};
    std::vector<int> tamamlananDefeatAchiSeviyeleri;          // rank reached per kind
    std::vector<std::string> tamamlananDefeatAchiSeviyesiKeyler;

    // Crates broken so far ("KirilanKutuMiktari") and the crate rank reached ("KirilabilirKutuAchiSeviyesi").
    int kirilanKutuMiktari = 0;
    int kirilabilirKutuAchiSeviyesi = 0;
    // Raises the kind's rank when its count has just reached one of the rank counts.
    void DefeatAchiKontrolEt(int kontrolEdilenDusmanIndexi);

    // Shows the earned-achievement toast.
    void GosterUyariAchiKazanildi();

    void Awake() override;
    void OnDestroy() override;
};
