/*
 * Keeps the player's stored state in step with play. Awake caches the sibling components and
 * restores health, mana and walked distance if an earlier save was made; Update then counts calm
 * time and calls PerformSave when the interval is full. PerformSave also writes gold and
 * experience, and puts the position under keys chosen by the active scene. Position and the
 * played-before mark go to PlainStore, the character's values to ProgressStore.
 */
#include "game/shell/KayitManager.h"

#include <algorithm>
#include <cctype>

#include "engine/content/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/StoredValues.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

ENGINE_REGISTER(KayitManager) {
    t.Field("saveTimer", &KayitManager::saveTimer)
        .Method("Yukle", &KayitManager::Yukle)
        .Method("PerformSave", &KayitManager::PerformSave);
}

namespace {
using engine::PlainStore;
using engine::ProgressStore;

// Matches the word in any letter case, so "IceDungeon2" becomes "icedungeon2" and is found. The
// lambda takes unsigned char because std::tolower is undefined for negative char values.
bool ContainsDungeon(const std::string& sceneName) {
    std::string lower(sceneName);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("dungeon") != std::string::npos;
}

// Takes a text equal to its own key as a missing translation and falls back to the English one.
std::string Localized(const char* key, const char* english) {
    std::string text = VyLocalization::Get(key);
    return text == key ? english : text;
}
}  // namespace

void KayitManager::Awake() {
    sahneAdi = engine::SceneManager::GetActiveScene().name;
    myTransform = &transform();
    cachedOyuncuUI = GetComponent<OyuncuUI>();
    cachedOyuncuMekanikleriUI = GetComponent<OyuncuMekanikleriUI>();
    cachedOyuncuHareket = GetComponent<OyuncuHareket>();
    // PerformSave writes this mark as its last step, so before the first save the components keep
    // the values they came with.
    if (PlainStore::GetString("HicOynamisMi", "") == "Evet") Yukle();
}

void KayitManager::Yukle() {
    if (OyuncuUI* ui = cachedOyuncuUI.Get()) {
        ui->OyuncuCani = stored_values::Finite("OyuncuCani", ProgressStore::GetFloat("OyuncuCani", 100.f), 100.f);
        ui->OyuncuManasi = stored_values::Finite("OyuncuManasi", ProgressStore::GetFloat("OyuncuManasi", 100.f), 100.f);
    }
    if (OyuncuHareket* hareket = cachedOyuncuHareket.Get())
        hareket->seyahatEdilenMesafe =
            stored_values::Finite("SeyahatEdilenMesafe", ProgressStore::GetFloat("SeyahatEdilenMesafe", 0.f), 0.f);
}

void KayitManager::TellSaveHealth() {
    const bool failing = engine::DataFolder::LastSaveFailed();
    if (failing == saveFailureShown) return;
    WarningUI* toast = WarningUI::Instance.Get();
    if (!toast) return;  // told as soon as there is a toast to tell it
    // Recorded only once a toast exists; until then the comparison above still sees a difference
    // and the message is tried again on the next frame.
    saveFailureShown = failing;
    if (failing)
        toast->ShowWarningMessage(
            Localized("UI_Warn_ProgressNotSaved", "Progress cannot be saved! Check the free disk space."));
    else
        toast->ShowSuccess(Localized("UI_Info_ProgressSavedAgain", "Progress is being saved again."));
}

void KayitManager::Update() {
    TellSaveHealth();
    OyuncuMekanikleriUI* mekanik = cachedOyuncuMekanikleriUI.Get();
    OyuncuUI* ui = cachedOyuncuUI.Get();
    // Combat or death clears the count but not hasInitialSaveDelayPassed: a fight 15 s into an
    // interval costs those 15 s, yet a start delay already passed is not repeated.
    if ((mekanik && mekanik->suAnkiDusman) || (ui && ui->olduMu)) {
        saveTimer = 0.f;
        return;
    }
    saveTimer += engine::Time::deltaTime;
    if (!hasInitialSaveDelayPassed) {
        if (saveTimer >= INITIAL_SAVE_DELAY) {
            hasInitialSaveDelayPassed = true;
            saveTimer = 0.f;
        }
    } else if (saveTimer >= SAVE_INTERVAL) {
        saveTimer = 0.f;
        PerformSave();
    }
}

// Reads the scene name afresh, since it decides which position keys are written. A scene that
// matches no branch leaves the stored positions alone, but the character's values are still saved.
void KayitManager::PerformSave() {
    sahneAdi = engine::SceneManager::GetActiveScene().name;
    OyuncuUI* ui = cachedOyuncuUI.Get();
    int checkpoint = ui ? ui->suAnkiCheckPointColliderSirasi : 0;
    engine::Vector3 position = myTransform ? myTransform->position() : engine::Vector3(0.f);

    if (sahneAdi == "Realm1") {
        PlainStore::SetFloat("OyuncuKonumuX", position.x);
        PlainStore::SetFloat("OyuncuKonumuY", position.y);
        PlainStore::SetFloat("OyuncuKonumuZ", position.z);
        PlainStore::SetInt("CheckPointColliderSirasi", checkpoint);
    } else if (sahneAdi == "Realm2") {
        PlainStore::SetFloat("OyuncuKonumuX_2", position.x);
        PlainStore::SetFloat("OyuncuKonumuY_2", position.y);
        PlainStore::SetFloat("OyuncuKonumuZ_2", position.z);
        PlainStore::SetInt("CheckPointColliderSirasi_2", checkpoint);
    } else if (ContainsDungeon(sahneAdi)) {
        // A dungeon position means nothing to the realm the player comes back to: keep the point
        // where he entered, one unit up so he lands on the ground.
        std::string returnScene = PlainStore::GetString("DungeonReturnScene", "");
        // The dungeon's own checkpoint number is not carried over: the realm gets 0. A return
        // height of 16 is written as 17. A return scene with any other name leaves both realms'
        // positions as they were.
        if (returnScene == "Realm1") {
            PlainStore::SetFloat("OyuncuKonumuX", PlainStore::GetFloat("DungeonReturnX", -821.f));
            PlainStore::SetFloat("OyuncuKonumuY", PlainStore::GetFloat("DungeonReturnY", 16.f) + 1.f);
            PlainStore::SetFloat("OyuncuKonumuZ", PlainStore::GetFloat("DungeonReturnZ", 816.f));
            PlainStore::SetInt("CheckPointColliderSirasi", 0);
        } else if (returnScene == "Realm2") {
            PlainStore::SetFloat("OyuncuKonumuX_2", PlainStore::GetFloat("DungeonReturnX", -549.74f));
            PlainStore::SetFloat("OyuncuKonumuY_2", PlainStore::GetFloat("DungeonReturnY", 23.751f) + 1.f);
            PlainStore::SetFloat("OyuncuKonumuZ_2", PlainStore::GetFloat("DungeonReturnZ", 223.45f));
            PlainStore::SetInt("CheckPointColliderSirasi_2", 0);
        }
    }

    // "SkorInt" is also the key KayitKontrol::Yukle reads, so the gold written here is what it
    // puts on the player.
    if (ui) {
        ProgressStore::SetFloat("OyuncuCani", ui->OyuncuCani);
        ProgressStore::SetFloat("OyuncuManasi", ui->OyuncuManasi);
        ProgressStore::SetInt("OyuncuTecrubesi", ui->TecrubeInt);
        ProgressStore::SetInt("SkorInt", ui->SkorInt);
    }
    if (OyuncuHareket* hareket = cachedOyuncuHareket.Get())
        ProgressStore::SetFloat("SeyahatEdilenMesafe", hareket->seyahatEdilenMesafe);

    PlainStore::SetString("HicOynamisMi", "Evet");
}
