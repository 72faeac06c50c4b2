#pragma once
// The player's ranked achievements: 23 enemy-kill tracks, broken crates, distance travelled,
// quests handed in and the main story, drawn on five pages of the achievements tab and paid in
// gold one rank per tap. The code that sees an event raises the count (and, except for kills, the
// reached rank) and shows the earned toast; this class decides the kill ranks, keeps the claimed
// ranks, pays and explains the next goal.
//
// The rule a reader must not break: a track's claimed rank C and reached rank R stay within
// 0 <= C <= R <= 5, so every table read at index C or R (five entries) stays inside the table. The
// loader clamps what the stores bring back (a cloud restore can bring any quest rank).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class AudioSource;
class Text;
class Transform;
}  // namespace engine
class GenelMenuManager;
class OyuncuGorevKontrol;
class OyuncuHareket;
class OyuncuUI;

class AchievementsManager : public engine::Component {
    ENGINE_COMPONENT(AchievementsManager)
public:
    static constexpr int kKindCount = 23;  // enemy kinds 0..22
    static constexpr int kMaxRank = 5;
    // The story's single reward: what the row shows, the description names and the claim pays.
    static constexpr int kAnaGorevOdulu = 2000;
    // Track numbers of the non-enemy rows (the enemy rows are their kind 0..22).
    enum Track : int { kKutu = kKindCount, kTravel, kGorev, kAnaGorev };

    static inline engine::Ref<AchievementsManager> Instance;
    // The single instance, looked up in the scene when the static is empty.
    static AchievementsManager* Find();

    engine::Ref<::GenelMenuManager> GenelMenuManager;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<OyuncuHareket> oyuncuHareket;
    engine::Ref<OyuncuGorevKontrol> oyuncuGorevKontrol;
    engine::Ref<engine::Object> AchievementPanel;  // children 0..4 are the pages
    engine::Ref<engine::Object> GamePanel;
    engine::Ref<engine::Text> AchiKazanildiUyari;  // its parent is the toast, whose first child is the name line
    engine::Ref<engine::Text> AchiAciklama;        // its parent is the description box
    std::vector<engine::AudioClipPtr> sfxButton;   // 0 tap, 1 closing the description, 2 reward paid
    engine::AudioClipPtr AchiKazanildiSesi;
    engine::Ref<engine::Text> ToplamAltinText;

    int anaGorevAchiOdulAlindiMi = 0;
    std::vector<int> gorevAchiGerekliMiktarlar;
    int gorevAchiSeviyesi = 0;
    int gorevAchiOdulSeviyesi = 0;
    std::vector<int> gorevAchiOdulMiktarlari;
    std::vector<int> travelAchiGerekliMiktarlar;  // distance thresholds in tens of units, one per rank
    int travelAchiSeviyesi = 0;
    int travelAchiOdulSeviyesi = 0;
    std::vector<int> travelAchiOdulMiktarlari;
    int kirilanKutuMiktari = 0;
    std::vector<int> kirilabilirKutuGerekliMiktarlar;
    std::vector<int> kirilabilirKutuAchiOdulMiktarlari;
    int kirilabilirKutuAchiSeviyesi = 0;
    int kirilabilirKutuAchiOdulSeviyesi = 0;

    // One entry per enemy kind (an enemy's `dusmanIndexi`).
    std::vector<int> yenilenDusmanMiktarlari;    // kills per kind, 0..100
    std::vector<std::string> defeatAchiKeyleri;  // progress-store keys of those counts
    std::vector<int> defeatAchiGerekenMiktarlar{5, 10, 25, 50, 100};
    std::vector<std::string> defeatAchiIsimKeyleri;   // localization keys of the kinds' toast names
    std::vector<int> tamamlananDefeatAchiSeviyeleri;  // rank reached per kind
    std::vector<int> defeatAchiOdulSeviyeleri;        // rank claimed per kind
    std::vector<std::string> defeatAchiOdulSeviyeKeyleri;
    std::vector<std::string> tamamlananDefeatAchiSeviyesiKeyler;
    std::vector<int> defeatAchiOdulMerkezPuanlari;  // base points per kind

    int suAndaGosterilenAchiSayfaIndexi = -1;  // page of the last earned achievement
    bool achiKazanildiUyariAktifMi = false;
    float sayacAchiUyariKazanildi = 0.f;
    int acikOlanAchiPanelIndexi = -1;
    bool achiPaneliAcikMi = false;
    bool achiAciklamaAktifMi = false;
    engine::Vector3 cokUzakKonum{0.f, 4000.f, 0.f};

    // Raises the kind's rank when its count has just reached one of the rank counts.
    void DefeatAchiKontrolEt(int kontrolEdilenDusmanIndexi);
    // Shows the earned toast; the callers write the name and the page.
    void GosterUyariAchiKazanildi();
    void DuzenleAchiPanelSayfa0() { DrawPage(0); }
    void DuzenleAchiPanelSayfa1() { DrawPage(1); }
    void DuzenleAchiPanelSayfa2() { DrawPage(2); }
    void DuzenleAchiPanelSayfa3() { DrawPage(3); }
    void DuzenleAchiPanelSayfa4() { DrawPage(4); }
    void GecisYapAchiPanelden();
    void GecAchiPaneldenGamePanele() {}

    void BtnAchievementPanel_OnClick();
    void BtnKazanilanAchiyeGit_OnClick();
    void BtnBirSonrakiAchiPanel_OnClick() { TurnPage(+1); }
    void BtnBirOncekiAchiPanel_OnClick() { TurnPage(-1); }
    void BtnAchiAciklamadanAchiPanele_OnClick();

    // A claim of a track row: one rank per tap, or the next goal's description when none waits.
    void ClaimTrack(int track);
    // The enemy rows' claims, one per kind (the names are the buttons' own).
    void ClaimRewardDefeatAchi_0_OnClick() { ClaimTrack(0); }
    void ClaimRewardDefeatAchi_1_OnClick() { ClaimTrack(1); }
    void ClaimRewardDefeatAchi_2_OnClick() { ClaimTrack(2); }
    void ClaimRewardDefeatAchi_3_OnClick() { ClaimTrack(3); }
    void ClaimRewardDefeatAchi_4_OnClick() { ClaimTrack(4); }
    void ClaimRewardDefeatAchi_5_OnClick() { ClaimTrack(5); }
    void ClaimRewardDefeatAChi_6_OnClick() { ClaimTrack(6); }
    void ClaimRewardDefeatAchi_7_OnClick() { ClaimTrack(7); }
    void ClaimRewardDefeatAchi_8_OnClick() { ClaimTrack(8); }
    void ClaimRewardDefeatAchi_9_OnClick() { ClaimTrack(9); }
    void ClaimRewardDefeatAchi_10_OnClick() { ClaimTrack(10); }
    void ClaimRewardDefeatAchi_11_OnClick() { ClaimTrack(11); }
    void ClaimRewardDefeatAChi_12_OnClick() { ClaimTrack(12); }
    void ClaimRewardDefeatAchi_13_OnClick() { ClaimTrack(13); }
    void ClaimRewardDefeatAChi_14_OnClick() { ClaimTrack(14); }
    void ClaimRewardDefeatAchi_15_OnClick() { ClaimTrack(15); }
    void ClaimRewardDefeatAchi_16_OnClick() { ClaimTrack(16); }
    void ClaimRewardDefeatAchi_17_OnClick() { ClaimTrack(17); }
    void ClaimRewardDefeatAchi_18_OnClick() { ClaimTrack(18); }
    void ClaimRewardDefeatAchi_19_OnClick() { ClaimTrack(19); }
    void ClaimRewardDefeatAchi_20_OnClick() { ClaimTrack(20); }
    void ClaimRewardDefeatAchi_21_OnClick() { ClaimTrack(21); }
    void ClaimRewardDefeatAchi_22_OnClick() { ClaimTrack(22); }
    void ClaimRewardKutuAchi_OnClick() { ClaimTrack(kKutu); }
    void ClaimRewardTravelAchi_OnClick() { ClaimTrack(kTravel); }
    void ClaimRewardGorevAChi_OnClick() { ClaimTrack(kGorev); }
    void ClaimRewardAnaGorevAchi_OnClick();

    void Yukle();
    // The gold total as the tab shows it: 12345 reads 12.345.
    std::string AyarlaToplamAltinText() const;
    // The player's stats record: the own reference, else the game manager's (then remembered).
    OyuncuUI* Stats();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::AudioSource> _audioSource;

    int& Reached(int track);
    int& Claimed(int track);
    double Progress(int track) const;
    int RewardAt(int track, int rank) const;
    int RequirementAt(int track, int rank) const;
    engine::Transform* Row(int track) const;
    engine::Transform* Page(int page) const;
    void DrawRow(int track);
    void DrawPage(int page);
    void ShowDescription(int track);
    void ShowDescriptionText(const std::string& text);
    void Pay(int amount);
    void HideToast();
    void TurnPage(int step);
    void PlayClip(size_t index);
    void SizePerKindArrays();
};
