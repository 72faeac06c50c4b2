#pragma once
// The quest journal: the full-screen page listing every quest in progress of both systems (the
// table's rows first, then the newer quests), where the player reads one and tracks it. It is also
// the holder of the tracked quests (`trackedQuestID`, `trackedNewQuestID`) that the HUD, the beacon,
// the arrow and every completion read and write. Open, it holds time at scale 0, so its one timed
// step, the warning, counts real time.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "game/QuestSystem/DTOGorev.h"

namespace engine {
class Text;
}

class GorevGunlukEkraniKontrol : public engine::Component {
    ENGINE_COMPONENT(GorevGunlukEkraniKontrol)
public:
    static inline engine::Ref<GorevGunlukEkraniKontrol> Instance;
    // The plain-store key of a realm's tracked quest ("TrackedQuestID", "TrackedQuestID_2"); empty
    // for a name that is neither realm, whose tracking is kept nowhere.
    static const char* TrackedKeyOf(const std::string& realm);

    engine::Ref<engine::Object> Oyuncu;
    // Child 1 holds the description text as its first child; child 2 is the rows' container.
    engine::Ref<engine::Object> GorevGunlukPanel;
    engine::Ref<engine::Object> GamePanel;
    engine::Template GorevAciklamaButon;            // a row: image, GorevBilgileri, title text as child 1
    std::vector<engine::AudioClipPtr> sfxButonlar;  // 0 closing, 1 every other button
    engine::Ref<engine::Text> TrackEdemezsinUyariText;
    int trackedQuestID = 1;  // 0: no table quest tracked
    std::string trackedNewQuestID;
    int seciliGorevID = 0;
    std::string seciliYeniGorevID;
    std::vector<engine::Ref<engine::Object>> GorevAciklamaButonlar;
    bool gorevGunlukPaneliAcikMi = false;
    std::vector<DTOGorev> yardimciListOkuInProgressGorevler;
    std::vector<std::string> splitString;
    std::string gorevTipi;
    std::string sahneAdi;

    void GorevPanelButonu_OnClick();
    void BtnGorevGunluktenGamePanele_OnClick();
    void TrackQuestButton_OnClick();
    void gorevAciklamaButon_onClick(int gorevID, const std::string& gorevAdi, const std::string& gorevGunlukAciklama);
    void yeniGorevAciklamaButon_onClick(const std::string& questID, const std::string& gorevAdi,
                                        const std::string& gorevGunlukAciklama, engine::Object* clickedButton);
    void DinamikButonOlustur();
    void SilGorevAciklamaButonlar();
    void CheckAndTriggerReview();
    engine::Routine WaitForRealSeconds(float time);
    engine::Routine TrackEdemezsin();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
    int _sceneListener = 0;
    engine::Routine Baslangic();
    void PlayClip(int index);
    engine::Transform* RowContainer() const;
    void ChooseRow(const std::string& description, int gorevID, engine::Object* newerRow);
};
