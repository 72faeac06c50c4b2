#pragma once
// The magic tower's wave mode: numbered waves of enemies, one at a time, in three arenas that take
// turns every three waves. Waves 1 to 30 come from the authored table; later waves repeat its
// rows with health, hit and gold growing by formula. Killing a wave's last enemy stores the next
// wave at once; the claim button pays the wave's potions once, and the next-wave button runs the
// pretend loading screen and then starts the next wave. The tower's enemies are its children,
// after its fifteen spawn points (five per arena).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class AudioSource;
class RectTransform;
class Text;
}  // namespace engine

class BuyuluKuleSpawner : public engine::Component {
    ENGINE_COMPONENT(BuyuluKuleSpawner)
public:
    std::vector<engine::Ref<engine::Object>> Bolumler;
    engine::AudioClipPtr SeviyeBitisSesi;
    engine::Ref<engine::Object> Oyuncu;
    engine::Ref<engine::Object> KameraCark;
    engine::Ref<engine::Object> SahteGecisEkrani;
    engine::Ref<engine::Object> GamePanel;
    engine::Ref<engine::Text> KuleSeviyesiText;
    engine::Ref<engine::Text> KalanDusmanSayisiText;
    engine::Ref<engine::Text> KazanilacakAltinText;
    engine::Ref<engine::Text> KazanilacakCanPotText;
    engine::Ref<engine::Text> KazanilacakManaPotText;
    engine::Ref<engine::RectTransform> OdulAlButonu;
    engine::Ref<engine::Object> SonrakiSeviyeyeGecButonu;
    std::vector<engine::Template> MobSablonlari;
    std::vector<int> mobCanlari;
    std::vector<int> mobHasarlari;
    std::vector<int> levelOdulleri;
    std::vector<int> canPotuOdulleri;
    std::vector<int> manaPotuOdulleri;
    std::vector<int> MobMiktarlari;
    std::vector<std::string> mobAdlari;
    int kesilenMobSayisi = 0;
    int buyuluKuleSeviyesi = 1;
    bool bolumTamamlandiMi = false;
    bool odulAlindiMi = false;
    int bolum = 1;
    bool sahteGecisEkraniAktifMi = false;
    float sayacSahteGecisEkrani = 0.f;

    static constexpr int kTableRows = 30;
    static constexpr float kLoadingSeconds = 3.f;
    static constexpr int kMaxLevel = 1000000;

    // What a wave is made of, from the table (waves up to 30) or the formulas after it.
    struct Wave {
        int row = 0;  // table row of template, count and name
        int count = 0, health = 0, hit = 0, gold = 0, healPotions = 0, manaPotions = 0;
    };
    Wave WaveOf(int level) const;
    // Arena 1, 2 or 3 of a wave.
    static int ArenaOf(int level);

    // Starts the current wave; also run when the player respawns in the tower.
    void DusmanlariOlustur();
    // Counts one killed tower enemy.
    void KontrolEtMobOlum();
    // The claim button: the cleared wave's potions, once.
    void BtnOdulAl_OnClick();
    // The next-wave button: once the wave is cleared, the pretend loading screen, then the next wave.
    void BtnSonrakiSeviye_OnClick();

    void Start() override;
    void Update() override;

private:
    void ShowRewardTexts(const Wave& w);
    void EnterArena();
    void SpawnWave(const Wave& w);
    void ShowClaimButton(bool shown);
    void UpdateRemaining();
    void PlacePlayer(const engine::Vector3& position, float yaw);
    engine::Ref<engine::AudioSource> audio_;
};
