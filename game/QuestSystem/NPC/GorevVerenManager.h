#pragma once
// A quest giver, on an NPC object whose name is its identity: the quest tables and the newer quest
// definitions name givers and hand-in NPCs by object name. It shows "!" (a quest to take) or "?"
// (one to hand in) on its first child's sign and its localized name on its second, turns to a
// nearby player, offers the interact button within talk range, and runs the dialogue: the list of
// its quests of both systems, the description with the accept or complete button, accepting (at most
// five table quests in progress) and handing in.
//
// The HUD hub forwards the dialogue's accept, close and back buttons to the giver stored in the
// player's `suAnSeciliGorevVeren`; accept and close do nothing for any other giver.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/QuestSystem/DTOGorev.h"
#include "game/QuestSystem/Quest/QuestDefinition.h"

namespace engine {
class Text;
}

class OyuncuGorevKontrol;

class GorevVerenManager : public engine::Component {
    ENGINE_COMPONENT(GorevVerenManager)
public:
    bool scriptAktifMi = false;
    engine::Ref<engine::Object> GorevGunlukPanelButonu;
    engine::Ref<engine::Object> gamePanel, gorevPanel, gorevVerenAciklamaMiniPanel;
    engine::Template GorevAciklamaButon;  // a button whose child 1 carries the label
    engine::Ref<engine::Text> GorevGunlukUyariText;
    std::vector<engine::AudioClipPtr> sfxButonlar;  // 0 click, 1 close
    engine::Ref<engine::Text> GorevAcceptButonText, GorevOduluText, RewardAltinMiktari, RewardTecrubeMiktari;
    std::string gorevVerenIsmi;  // localization key of the displayed name
    bool sabitMi = false;        // never turns
    engine::Vector3 gorevVereneDonmeKonumu{0.f};
    float etkilesimIcinGerekenMesafe = 4.f;
    std::vector<engine::Ref<engine::Object>> GorevAciklamaButonlar;
    bool oyuncuyaBaksinMi = false;
    int tiklanilanGorevID = 0;
    std::string tiklanilanYeniGorevID;
    std::string tiklanilanGorevTipi;  // "returnto", "returntodegil", " " after an accept
    std::vector<std::string> splitString;
    std::vector<DTOGorev> yardimciListNPCdenAlinabilirGorevler;
    std::vector<DTOGorev> yardimciListNPCyeTeslimEdilebilirGorevler;

    static constexpr float UPDATE_INTERVAL = 0.25f;
    static constexpr int kMaxInProgress = 5;
    // The table quest whose hand-in ends the first realm's main story.
    static constexpr int kAnaGorevSonuID = 279;

    void GorevEkraniniAcNpcnin();
    void DinamikButonOlustur();
    void SilGorevAciklamaButonlar();
    void gorevAciklamaButon_onClick(int gorevID, const std::string& gorevVerenAciklama);
    void yeniGorevAciklamaButon_onClick(const std::string& questID, const QuestDefinition& quest, bool isReturnTo);
    void BtnGorevAccept_OnClick();
    void BtnGorevClose_OnClick();
    void BtnGorevBackToMainMenu_OnClick();
    void GorevAlveyaTamamla();
    void CheckAndTriggerReview();
    engine::Routine GorevGunlukUyari();

    // The sign the giver shows now: "!", "?" or " ".
    std::string CurrentMark() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Bind();
    void Check();
    void LoadLists();
    void BuildButtons();
    void ShowPanel(engine::Object* shown, engine::Object* hidden);
    bool Shown(const engine::Object* panel) const;
    bool IsSelected() const;
    bool HasAnyQuest() const;
    void PlayClip(int index);
    void HideDoubleReward();
    void SetText(engine::Ref<engine::Text>& text, const std::string& value);
    void EnableText(engine::Ref<engine::Text>& text, bool on);
    void SetDescriptionText(const std::string& text);
    void CloseToGame();
    float HorizontalDistance() const;

    engine::Ref<engine::Object> MainKamera;
    engine::Ref<engine::Object> _oyuncu;
    engine::Ref<OyuncuGorevKontrol> _oyuncuGorevKontrol;
    engine::Quaternion _baslangicRotasyonu{1.f, 0.f, 0.f, 0.f};
    float _updateTimer = 0.f;
    bool _playerInRange = false;
    bool _bound = false;
    int _seenRefresh = 0;
};
