// The HUD hub's own menus: the pause menu with its way back to the main menu, the options menu with
// its switch frames, the cloud buttons and the two scene buttons.
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/store/Stores.h"
#include "game/Auth/CloudAuthUI.h"
#include "game/cloud/CloudBackendManager.h"
#include "game/cloud/SaveDataManager.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/InterfaceRealmPages.h"
#include "game/shell/VyLocalization.h"
#include "game/world/GeceGunduzDongusuManager.h"

namespace {

using interface_realm_pages::Hide;
using interface_realm_pages::kAway;
using interface_realm_pages::Show;
// Gives null for a missing object or an index past the last child. Show, Hide and Mute all accept
// null, so the result can be handed straight on. Negative indices are not checked; the callers
// pass 0 or 1.
engine::Object* Child(engine::Object* o, int index) {
    if (!o || index >= static_cast<int>(o->transform().childCount())) return nullptr;
    return o->transform().GetChild(index)->gameObject();
}
void Mute(engine::Object* o, bool mute) {
    if (!o) return;
    if (auto* s = o->GetComponent<engine::AudioSource>()) s->mute = mute;
}

// The cloud messages use red for a refusal or failure, yellow for a transfer under way and green
// for success.
const engine::Color kRed{1.f, 0.f, 0.f, 1.f};
const engine::Color kYellow{1.f, 0.92156863f, 0.015686275f, 1.f};
const engine::Color kGreen{0.f, 1.f, 0.f, 1.f};

// Without a FeedbackManager the message is dropped silently.
void ShowFloat(const std::string& text, const engine::Color& color, float seconds) {
    if (FeedbackManager* f = FeedbackManager::Instance.Get()) f->ShowGlobalFloatingText(text, color, seconds, 36);
}

}  // namespace

// ---- clips and frames ----

void InterfaceRealm::PlayMenuClip(int index) {
    // All menu clicks share one source, so setting a new clip replaces the last one. A missing
    // source or an index outside sfxButton plays nothing: with two clips, index 2 returns early.
    engine::AudioSource* source = _audioSource.Get();
    if (!source || index < 0 || index >= static_cast<int>(sfxButton.size())) return;
    source->clip = sfxButton[static_cast<size_t>(index)];
    source->Play();
}

// Entry 1 is the sound frame, 2 the hood frame and 3 the day and night frame. An entry past the
// end of the list or an empty one is ignored.
void InterfaceRealm::MoveOptionFrame(size_t entry, const engine::Vector3& at) {
    if (entry < OptionsMenuButonCerceveleri.size())
        if (engine::Object* frame = OptionsMenuButonCerceveleri[entry].Get()) frame->transform().SetLocalPosition(at);
}

void InterfaceRealm::MuteCameraSources(bool mute) {
    // The main camera is looked up only while Kamera is empty and is then kept for later calls.
    // Its first child may carry a source of its own, so both are muted.
    if (!Kamera.Get())
        if (engine::Camera* main = engine::Camera::main()) Kamera = engine::Ref<engine::Object>(main->gameObject());
    engine::Object* cam = Kamera.Get();
    Mute(cam, mute);
    Mute(Child(cam, 0), mute);
}

// ---- pause menu ----

void InterfaceRealm::BtnPauseMenu_OnClick() {
    PlayMenuClip(0);
    // Stops scaled time until ResumeGameButton_OnClick or BtnEvet_OnClick sets it back to 1.
    // Another way out of the pause menu has to do that too.
    engine::Time::timeScale = 0.f;
    MuteCameraSources(true);
    engine::Object* pause = PauseMenuPanel.Get();
    if (pause) pause->SetActive(true);
    // Child 0 is the pause page and child 1 the question about leaving, so pausing begins on the
    // page with the question switched off.
    if (engine::Object* page = Child(pause, 0)) page->SetActive(true);
    if (engine::Object* confirm = Child(pause, 1)) confirm->SetActive(false);
    Hide(GamePanel.Get());
    if (pause) pause->transform().SetLocalPosition(engine::Vec3::zero);
}

// Takes back what the pause did: time, camera sound and the two panels.
void InterfaceRealm::ResumeGameButton_OnClick() {
    PlayMenuClip(1);
    engine::Time::timeScale = 1.f;
    MuteCameraSources(false);
    Hide(PauseMenuPanel.Get());
    Show(GamePanel.Get());
}

void InterfaceRealm::BtnEgitimTekrar_OnClick() {
    // The game is resumed first, which also closes the pause menu; the stored key is then deleted,
    // so a later read finds it missing.
    ResumeGameButton_OnClick();
    engine::PlainStore::DeleteKey("EgitimiTamamlamisMi");
}

void InterfaceRealm::BackToMainMenuButton_OnClick() {
    // A source is added when the hub has none, as PlayMenuClip would otherwise stay silent and
    // there would be no volume to set.
    if (!_audioSource.Get()) _audioSource = engine::Ref<engine::AudioSource>(AddComponent<engine::AudioSource>());
    if (engine::AudioSource* source = _audioSource.Get()) source->volume = 0.65f;
    PlayMenuClip(1);
    // Leaving is not done here. The pause page gives way to the question, which BtnEvet_OnClick
    // confirms and BtnHayir_OnClick turns back.
    Hide(Child(PauseMenuPanel.Get(), 0));
    Show(Child(PauseMenuPanel.Get(), 1));
}

void InterfaceRealm::BtnHayir_OnClick() {
    PlayMenuClip(1);
    Hide(Child(PauseMenuPanel.Get(), 1));
    Show(Child(PauseMenuPanel.Get(), 0));
}

void InterfaceRealm::BtnEvet_OnClick() {
    // The time scale is a static value and not part of the scene, so the 0 set by the pause must
    // be lifted before the next scene loads.
    engine::Time::timeScale = 1.f;
    // Set before the load, so code that runs during the scene change can already read it.
    realmdenAnaMenuyeGeciliyorMu = true;
    PlayMenuClip(1);
    engine::Time::timeScale = 1.f;
    engine::SceneManager::LoadScene(1);
}

// ---- options menu ----

void InterfaceRealm::OptionsButton_OnClick() {
    PlayMenuClip(0);
    // The options menu only stands in for the pause menu: time stays stopped and the game panel
    // stays hidden until the player goes back and resumes.
    if (engine::Object* pause = PauseMenuPanel.Get()) pause->SetActive(false);
    if (engine::Object* options = OptionsMenuPanel.Get()) options->SetActive(true);
    if (engine::Object* pause = PauseMenuPanel.Get()) pause->transform().SetLocalPosition(kAway);
    if (engine::Object* options = OptionsMenuPanel.Get()) options->transform().SetLocalPosition(engine::Vec3::zero);
}

void InterfaceRealm::BackToPausePanelButton_OnClick() {
    OynatCikisButonuSesi();
    Hide(OptionsMenuPanel.Get());
    Show(PauseMenuPanel.Get());
}

void InterfaceRealm::SetSound(bool on) {
    PlayMenuClip(1);
    const float volume = on ? 1.f : 0.f;
    // The volume is stored only when it changes. Pressing off at volume 1 writes 0 and saves;
    // pressing it again writes nothing, but the frame is still moved to match the button.
    if (engine::AudioListener::volume != volume) {
        engine::AudioListener::volume = volume;
        engine::PlainStore::SetFloat("AudioVolume", volume);
        engine::PlainStore::Save();
    }
    MoveOptionFrame(1, on ? kSoundOn : kSoundOff);
}

void InterfaceRealm::BtnSoundOn_OnClick() { SetSound(true); }
void InterfaceRealm::BtnSoundOff_OnClick() { SetSound(false); }

// The hub's two hood buttons only click and move the frame. The setting and the renderer are
// handled by the methods of the same names in KapsonHelper.
void InterfaceRealm::BtnKapsonGoster_OnClick() {
    PlayMenuClip(1);
    MoveOptionFrame(2, kHoodOn);
}

void InterfaceRealm::BtnKapsonGizle_OnClick() {
    PlayMenuClip(1);
    MoveOptionFrame(2, kHoodOff);
}

// The cycle itself is switched by the realm's day and night manager (the hub outlives it).
void InterfaceRealm::BtnDayNightOn_OnClick() {
    PlayMenuClip(1);
    MoveOptionFrame(3, kDayNightOn);
    // Without a manager in the realm the frame still moves, but no cycle is switched.
    if (GeceGunduzDongusuManager* cycle = GeceGunduzDongusuManager::Instance.Get()) cycle->BtnDayNightOn_OnClick();
}

void InterfaceRealm::BtnDayNightOff_OnClick() {
    PlayMenuClip(1);
    MoveOptionFrame(3, kDayNightOffPressed);
    if (GeceGunduzDongusuManager* cycle = GeceGunduzDongusuManager::Instance.Get()) cycle->BtnDayNightOff_OnClick();
}

// Brings one object under the hub and sends the other under NonUIInterface. Either may be null and
// is then skipped. The parent is set before the position, because the local zero has to be
// measured from the new parent.
void InterfaceRealm::GetirGotur(engine::Object* GetirilecekObject, engine::Object* GoturulecekObject) {
    if (GetirilecekObject) {
        GetirilecekObject->transform().SetParent(&transform(), false);
        GetirilecekObject->transform().SetLocalPosition(engine::Vec3::zero);
    }
    if (GoturulecekObject && NonUIInterface.Get()) {
        GoturulecekObject->transform().SetParent(&NonUIInterface.Get()->transform(), false);
        GoturulecekObject->transform().SetLocalPosition(engine::Vec3::zero);
    }
}

// ---- cloud ----

void InterfaceRealm::CloudTransfer(bool save) {
    PlayMenuClip(1);
    CloudBackendManager* backend = CloudBackendManager::Instance.Get();
    // An empty AuthenticatedEmail counts as not logged in, so the transfer ends here with a
    // message and neither callback is created.
    if (!backend || backend->AuthenticatedEmail.empty()) {
        ShowFloat(VyLocalization::GetOr("UI_Warn_LoginRequired", "Login Required!"), kRed, 3.f);
        return;
    }
    ShowFloat(save ? VyLocalization::GetOr("UI_Warn_SavingCloud", "Saving to Cloud...")
                   : VyLocalization::GetOr("UI_Warn_LoadingCloud", "Loading from Cloud..."),
              kYellow, 3.f);
    // Both callbacks copy the save flag and hold no pointer to the hub, so they can run after this
    // method has returned.
    auto success = [save] {
        ShowFloat(save ? VyLocalization::GetOr("UI_Warn_CloudSaveSuccess", "Cloud Save Success!")
                       : VyLocalization::GetOr("UI_Warn_CloudLoadSuccess", "Cloud Load Success!"),
                  kGreen, 3.f);
    };
    auto failure = [save](const std::string& error) {
        // The error text takes the place of {0}: the pattern "Save Failed: {0}" with the error
        // "timeout" shows "Save Failed: timeout".
        std::string pattern = save ? VyLocalization::GetOr("UI_Warn_SaveFailed", "Save Failed: {0}")
                                   : VyLocalization::GetOr("UI_Warn_LoadFailed", "Load Failed: {0}");
        ShowFloat(engine::Format::Indexed(pattern, {error}), kRed, 4.f);
    };
    if (save)
        SaveDataManager::SaveToCloud(success, failure, true);
    else
        SaveDataManager::LoadFromCloud(success, failure);
}

void InterfaceRealm::BtnCloudSave_OnClick() { CloudTransfer(true); }
void InterfaceRealm::BtnCloudLoad_OnClick() { CloudTransfer(false); }

void InterfaceRealm::BtnOpenCloudAuth_OnClick() {
    PlayMenuClip(1);
    CloudAuthUI* auth = CloudAuthUI::Instance.Get();
    // Falls back to a search of the scene when Instance is not set; if that finds nothing either,
    // the press only logs a warning.
    if (!auth) auth = engine::Runtime::Get().FindObjectOfType<CloudAuthUI>();
    if (!auth) {
        engine::Log::Warning("CloudAuthUI not found in scene!");
        return;
    }
    auth->Show();
}

// ---- scene buttons ----

void InterfaceRealm::GoToScene(const std::string& scene, const std::string& spawnPoint) {
    if (_audioSource.Get() && !sfxButton.empty()) PlayMenuClip(0);
    // Without a GameManager the button only clicks and the scene stays.
    if (GameManager* hub = GameManager::Instance.Get()) hub->ChangeScene(scene, spawnPoint);
}

void InterfaceRealm::BtnGoToDungeon_OnClick() { GoToScene("Dungeon1", "Dungeon1_Entrance"); }
// The spawn point is passed on as it stands; the hub gives "USE_CHECKPOINT" no special treatment
// and leaves its meaning to ChangeScene.
void InterfaceRealm::BtnGoToRealm1_OnClick() { GoToScene("Realm1", "USE_CHECKPOINT"); }
