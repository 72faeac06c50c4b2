/*
 * Keeps the reached and the paid rank of each achievement track, and shows and pays them on a
 * panel of five pages. Tracks below `kKutu` are enemy kinds; crates, travel, quests and the main
 * story share the last page. `Awake` loads the saved state, `DrawRow` shows what is still unpaid,
 * and `ClaimTrack` pays one rank at a time through `Pay` and saves it. The opening buttons stop
 * time and choose a page; `GecisYapAchiPanelden` puts the panel away but leaves time stopped. The
 * toast for a new achievement runs apart from the panel, on a timer in `Update`.
 */
#include "game/progression/AchievementsManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/store/Stores.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/EquipmentKontrol.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/GenelMenuManager.h"
#include "game/shell/VyLocalization.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/spells/StatEkraniKontrol.h"

using AM = AchievementsManager;

// The strings repeat the member names letter for letter, odd capitals included, as in
// `ClaimRewardDefeatAChi_6_OnClick` and `ClaimRewardGorevAChi_OnClick`. Counts and ranks are not
// registered here: they come from the progress store in `Yukle`.
ENGINE_REGISTER(AchievementsManager) {
    t.Field("GenelMenuManager", &AM::GenelMenuManager)
        .Field("oyuncuUI", &AM::oyuncuUI)
        .Field("oyuncuHareket", &AM::oyuncuHareket)
        .Field("oyuncuGorevKontrol", &AM::oyuncuGorevKontrol)
        .Field("AchievementPanel", &AM::AchievementPanel)
        .Field("GamePanel", &AM::GamePanel)
        .Field("AchiKazanildiUyari", &AM::AchiKazanildiUyari)
        .Field("AchiAciklama", &AM::AchiAciklama)
        .Field("sfxButton", &AM::sfxButton)
        .Field("AchiKazanildiSesi", &AM::AchiKazanildiSesi)
        .Field("ToplamAltinText", &AM::ToplamAltinText)
        .Field("gorevAchiGerekliMiktarlar", &AM::gorevAchiGerekliMiktarlar)
        .Field("gorevAchiOdulMiktarlari", &AM::gorevAchiOdulMiktarlari)
        .Field("travelAchiGerekliMiktarlar", &AM::travelAchiGerekliMiktarlar)
        .Field("travelAchiOdulMiktarlari", &AM::travelAchiOdulMiktarlari)
        .Field("kirilabilirKutuGerekliMiktarlar", &AM::kirilabilirKutuGerekliMiktarlar)
        .Field("kirilabilirKutuAchiOdulMiktarlari", &AM::kirilabilirKutuAchiOdulMiktarlari)
        .Field("defeatAchiKeyleri", &AM::defeatAchiKeyleri)
        .Field("defeatAchiGerekenMiktarlar", &AM::defeatAchiGerekenMiktarlar)
        .Field("defeatAchiIsimKeyleri", &AM::defeatAchiIsimKeyleri)
        .Field("defeatAchiOdulSeviyeKeyleri", &AM::defeatAchiOdulSeviyeKeyleri)
        .Field("tamamlananDefeatAchiSeviyesiKeyler", &AM::tamamlananDefeatAchiSeviyesiKeyler)
        .Field("defeatAchiOdulMerkezPuanlari", &AM::defeatAchiOdulMerkezPuanlari)
        .Field("cokUzakKonum", &AM::cokUzakKonum)
        .Method("GosterUyariAchiKazanildi", &AM::GosterUyariAchiKazanildi)
        .Method("DuzenleAchiPanelSayfa0", &AM::DuzenleAchiPanelSayfa0)
        .Method("DuzenleAchiPanelSayfa1", &AM::DuzenleAchiPanelSayfa1)
        .Method("DuzenleAchiPanelSayfa2", &AM::DuzenleAchiPanelSayfa2)
        .Method("DuzenleAchiPanelSayfa3", &AM::DuzenleAchiPanelSayfa3)
        .Method("DuzenleAchiPanelSayfa4", &AM::DuzenleAchiPanelSayfa4)
        .Method("GecisYapAchiPanelden", &AM::GecisYapAchiPanelden)
        .Method("BtnAchievementPanel_OnClick", &AM::BtnAchievementPanel_OnClick)
        .Method("BtnKazanilanAchiyeGit_OnClick", &AM::BtnKazanilanAchiyeGit_OnClick)
        .Method("BtnBirSonrakiAchiPanel_OnClick", &AM::BtnBirSonrakiAchiPanel_OnClick)
        .Method("BtnBirOncekiAchiPanel_OnClick", &AM::BtnBirOncekiAchiPanel_OnClick)
        .Method("BtnAchiAciklamadanAchiPanele_OnClick", &AM::BtnAchiAciklamadanAchiPanele_OnClick)
        .Method("ClaimRewardDefeatAchi_0_OnClick", &AM::ClaimRewardDefeatAchi_0_OnClick)
        .Method("ClaimRewardDefeatAchi_1_OnClick", &AM::ClaimRewardDefeatAchi_1_OnClick)
        .Method("ClaimRewardDefeatAchi_2_OnClick", &AM::ClaimRewardDefeatAchi_2_OnClick)
        .Method("ClaimRewardDefeatAchi_3_OnClick", &AM::ClaimRewardDefeatAchi_3_OnClick)
        .Method("ClaimRewardDefeatAchi_4_OnClick", &AM::ClaimRewardDefeatAchi_4_OnClick)
        .Method("ClaimRewardDefeatAchi_5_OnClick", &AM::ClaimRewardDefeatAchi_5_OnClick)
        .Method("ClaimRewardDefeatAChi_6_OnClick", &AM::ClaimRewardDefeatAChi_6_OnClick)
        .Method("ClaimRewardDefeatAchi_7_OnClick", &AM::ClaimRewardDefeatAchi_7_OnClick)
        .Method("ClaimRewardDefeatAchi_8_OnClick", &AM::ClaimRewardDefeatAchi_8_OnClick)
        .Method("ClaimRewardDefeatAchi_9_OnClick", &AM::ClaimRewardDefeatAchi_9_OnClick)
        .Method("ClaimRewardDefeatAchi_10_OnClick", &AM::ClaimRewardDefeatAchi_10_OnClick)
        .Method("ClaimRewardDefeatAchi_11_OnClick", &AM::ClaimRewardDefeatAchi_11_OnClick)
        .Method("ClaimRewardDefeatAChi_12_OnClick", &AM::ClaimRewardDefeatAChi_12_OnClick)
        .Method("ClaimRewardDefeatAchi_13_OnClick", &AM::ClaimRewardDefeatAchi_13_OnClick)
        .Method("ClaimRewardDefeatAChi_14_OnClick", &AM::ClaimRewardDefeatAChi_14_OnClick)
        .Method("ClaimRewardDefeatAchi_15_OnClick", &AM::ClaimRewardDefeatAchi_15_OnClick)
        .Method("ClaimRewardDefeatAchi_16_OnClick", &AM::ClaimRewardDefeatAchi_16_OnClick)
        .Method("ClaimRewardDefeatAchi_17_OnClick", &AM::ClaimRewardDefeatAchi_17_OnClick)
        .Method("ClaimRewardDefeatAchi_18_OnClick", &AM::ClaimRewardDefeatAchi_18_OnClick)
        .Method("ClaimRewardDefeatAchi_19_OnClick", &AM::ClaimRewardDefeatAchi_19_OnClick)
        .Method("ClaimRewardDefeatAchi_20_OnClick", &AM::ClaimRewardDefeatAchi_20_OnClick)
        .Method("ClaimRewardDefeatAchi_21_OnClick", &AM::ClaimRewardDefeatAchi_21_OnClick)
        .Method("ClaimRewardDefeatAchi_22_OnClick", &AM::ClaimRewardDefeatAchi_22_OnClick)
        .Method("ClaimRewardKutuAchi_OnClick", &AM::ClaimRewardKutuAchi_OnClick)
        .Method("ClaimRewardTravelAchi_OnClick", &AM::ClaimRewardTravelAchi_OnClick)
        .Method("ClaimRewardGorevAChi_OnClick", &AM::ClaimRewardGorevAChi_OnClick)
        .Method("ClaimRewardAnaGorevAchi_OnClick", &AM::ClaimRewardAnaGorevAchi_OnClick);
}

namespace {
// The defeat counts that give ranks 1 to 5. They serve twice: `DefeatAchiKontrolEt` turns a count
// into a rank, and `Multiplier` turns a rank back into a count for the reward, so rank 3 gives 25
// and a rank outside 1 to 5 gives 0.
constexpr int kRankCounts[] = {5, 10, 25, 50, 100};
// The rank multiplier of ranks 1..5.
int Multiplier(int rank) { return rank >= 1 && rank <= 5 ? kRankCounts[rank - 1] : 0; }

// Reads a table that content may have left short: an index below zero or past the end gives 0, so
// a missing entry shows up as a reward or requirement of 0 and not as a read out of bounds.
int At(const std::vector<int>& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)] : 0;
}

// The nouns of the enemy kinds, used in the description of the next goal.
constexpr const char* kNounKeys[AM::kKindCount] = {"Orc",
                                                   "Goblin",
                                                   "Skeleton",
                                                   "Zombie",
                                                   "Ogre",
                                                   "Carnivorous Plant",
                                                   "Golem",
                                                   "Mermaid",
                                                   "Enormous Ant",
                                                   "Dark Elf",
                                                   "DevYabanArisi",
                                                   "Treant",
                                                   "Cursed Warrior",
                                                   "Harpy",
                                                   "Dark Ogre",
                                                   "Haydut",
                                                   "Kurt",
                                                   "Ayi",
                                                   "SpiritGuardian",
                                                   "Vehimorse",
                                                   "Hellhound",
                                                   "Banshee",
                                                   "Terrifying Monster"};

// Shown and hidden differ in two ways, the active flag and the position. Both matter, because
// `BtnAchievementPanel_OnClick` reads the position of `GamePanel` to tell whether the menu is
// already open.
void Show(engine::Transform* t, const engine::Vector3& at) {
    if (!t) return;
    t->gameObject()->SetActive(true);
    t->SetLocalPosition(at);
}
void Hide(engine::Transform* t, const engine::Vector3& far) {
    if (!t) return;
    t->SetLocalPosition(far);
    t->gameObject()->SetActive(false);
}
// Null for a missing parent or an index out of range. The text helpers below take that null and do
// nothing, so lookups can be chained without a check at each step.
engine::Transform* ChildOf(engine::Transform* t, int i) {
    return t && i >= 0 && i < t->childCount() ? t->GetChild(i) : nullptr;
}
engine::Text* TextOf(engine::Transform* t) { return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr; }
void SetTextEnabled(engine::Transform* t, bool on) {
    if (engine::Text* text = TextOf(t)) text->SetEnabled(on);
}
void SetText(engine::Transform* t, const std::string& s) {
    if (engine::Text* text = TextOf(t)) text->text = s;
}
// A box without a `RectTransform` keeps its size.
void SetBoxSize(engine::Transform* box, float w, float h) {
    if (!box) return;
    if (auto* rect = box->gameObject()->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({w, h});
}
}  // namespace

// Gives the claimed instance if there is one, otherwise the one found by a scene search, or null.
// The search result is kept in `found`, so no further search is made while it stays valid.
AchievementsManager* AM::Find() {
    if (AchievementsManager* a = Instance.Get()) return a;
    // An awake manager claims the instance, so this only finds one left unclaimed. Callers ask
    // every frame; a scene without a manager is searched at most once a second of frames.
    static int64_t searchedFrame = -1000;
    static engine::Ref<AchievementsManager> found;
    const int64_t frame = engine::Time::frameCount;
    // The start value of -1000 lets the very first call search. A frame number below the last
    // searched one means the counter has started again, so waiting for 60 frames from the old
    // number would take far too long.
    if (!found && (frame < searchedFrame || frame - searchedFrame >= 60)) {
        searchedFrame = frame;
        found = engine::Runtime::Get().FindObjectOfType<AchievementsManager>();
    }
    return found.Get();
}

// ---- lifetime ----

void AM::Awake() {
    // A manager that does not get the instance stops here and loads nothing.
    if (!engine::ClaimInstance(Instance, this)) return;
    // Loaded before any enemy, crate or quest of the scene can raise a count in its first frame.
    Yukle();
}

void AM::Start() {
    _audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    if (engine::AudioSource* source = _audioSource.Get()) source->volume = 0.65f;
    // The toast and the description are switched off through the box that holds their text, so the
    // background goes with it. The same parent is switched on again when they are shown.
    if (engine::Text* toast = AchiKazanildiUyari.Get())
        if (engine::Transform* box = toast->transform().parent()) box->gameObject()->SetActive(false);
    if (engine::Text* gold = ToplamAltinText.Get()) gold->gameObject()->SetActive(false);
    if (engine::Text* d = AchiAciklama.Get())
        if (engine::Transform* box = d->transform().parent()) box->gameObject()->SetActive(false);
    // Pages start inactive; `Show` activates the one that is opened.
    for (int p = 0; p < 5; ++p)
        if (engine::Transform* page = Page(p)) page->gameObject()->SetActive(false);
}

void AM::OnDestroy() { engine::ReleaseInstance(Instance, this); }

// Only lengthens the tables. Entries that content has filled stay as they are, new numbers are 0
// and new keys are empty, which `Yukle` and the saving code take as "no key".
void AM::SizePerKindArrays() {
    // Every per-kind table holds one entry per kind, so a kind index 0..22 is valid in all of them.
    for (auto* ints : {&yenilenDusmanMiktarlari, &tamamlananDefeatAchiSeviyeleri, &defeatAchiOdulSeviyeleri,
                       &defeatAchiOdulMerkezPuanlari})
        if (ints->size() < static_cast<size_t>(kKindCount)) ints->resize(kKindCount, 0);
    for (auto* keys : {&defeatAchiKeyleri, &defeatAchiIsimKeyleri, &defeatAchiOdulSeviyeKeyleri,
                       &tamamlananDefeatAchiSeviyesiKeyler})
        if (keys->size() < static_cast<size_t>(kKindCount)) keys->resize(kKindCount);
}

// Reads the whole saved state and forces it into range, so the rest of the class can rely on two
// rules: a rank lies between 0 and `kMaxRank`, and the paid rank is never above the reached one.
void AM::Yukle() {
    using engine::ProgressStore;
    const auto rank = [](int v) { return std::clamp(v, 0, kMaxRank); };
    kirilanKutuMiktari = std::max(ProgressStore::GetInt("KirilanKutuMiktari", 0), 0);
    kirilabilirKutuAchiSeviyesi = rank(ProgressStore::GetInt("KirilabilirKutuAchiSeviyesi", 0));
    // The reached rank is loaded first because it limits the paid one: a stored paid rank of 4
    // with a reached rank of 2 is taken as 2.
    kirilabilirKutuAchiOdulSeviyesi =
        std::min(rank(ProgressStore::GetInt("KirilabilirKutuAchiOdulSeviye", 0)), kirilabilirKutuAchiSeviyesi);
    // Has to come before the loop, which takes its length from the count table and would otherwise
    // skip kinds that content left out.
    SizePerKindArrays();
    for (size_t i = 0; i < yenilenDusmanMiktarlari.size(); ++i) {
        // A kind with no key, or an empty one, starts from 0.
        const auto get = [&](const std::vector<std::string>& keys) {
            return i < keys.size() && !keys[i].empty() ? ProgressStore::GetInt(keys[i], 0) : 0;
        };
        // Counts end at 100, the last entry of `kRankCounts`.
        yenilenDusmanMiktarlari[i] = std::clamp(get(defeatAchiKeyleri), 0, 100);
        if (i < tamamlananDefeatAchiSeviyeleri.size())
            tamamlananDefeatAchiSeviyeleri[i] = rank(get(tamamlananDefeatAchiSeviyesiKeyler));
        if (i < defeatAchiOdulSeviyeleri.size())
            defeatAchiOdulSeviyeleri[i] = std::min(rank(get(defeatAchiOdulSeviyeKeyleri)),
                                                   At(tamamlananDefeatAchiSeviyeleri, static_cast<int>(i)));
    }
    travelAchiSeviyesi = rank(ProgressStore::GetInt("TravelAchiSeviyesi", 0));
    travelAchiOdulSeviyesi = std::min(rank(ProgressStore::GetInt("TravelAchiOdulSeviyesi", 0)), travelAchiSeviyesi);
    gorevAchiSeviyesi = rank(ProgressStore::GetInt("GorevAchiSeviyesi", 0));
    gorevAchiOdulSeviyesi = std::min(rank(ProgressStore::GetInt("GorevAchiOdulSeviyesi", 0)), gorevAchiSeviyesi);
    // Just the stored value 1 counts as taken; other values become 0.
    anaGorevAchiOdulAlindiMi = ProgressStore::GetInt("AnaGorevAchiOdulAlindiMi", 0) == 1 ? 1 : 0;
}

void AM::Update() {
    // The timer runs only while a toast is up, and `HideToast` sets it back, so each toast that
    // follows a hidden one starts from 0.
    if (!achiKazanildiUyariAktifMi) return;
    sayacAchiUyariKazanildi += engine::Time::deltaTime;
    if (sayacAchiUyariKazanildi > 5.f) HideToast();
}

// ---- ranks and the toast ----

void AM::DefeatAchiKontrolEt(int i) {
    // Expects the count to have been raised already. It sets and saves the reached rank, but
    // neither pays nor shows the toast.
    if (i < 0 || i >= static_cast<int>(yenilenDusmanMiktarlari.size()) ||
        i >= static_cast<int>(tamamlananDefeatAchiSeviyeleri.size()))
        return;
    const int count = yenilenDusmanMiktarlari[static_cast<size_t>(i)];
    for (int needed : defeatAchiGerekenMiktarlar) {
        // A rank needs an exact hit, in the content's table as well as in `kRankCounts`. With 25
        // in both, r is 2 and rank 3 is stored; 26 matches nothing and leaves the rank alone. The
        // check therefore belongs after every single increase, since a count that jumps from 24 to
        // 26 passes the rank by.
        if (needed != count) continue;
        for (int r = 0; r < 5; ++r) {
            if (kRankCounts[r] != count) continue;
            tamamlananDefeatAchiSeviyeleri[static_cast<size_t>(i)] = r + 1;
            if (i < static_cast<int>(tamamlananDefeatAchiSeviyesiKeyler.size()) &&
                !tamamlananDefeatAchiSeviyesiKeyler[static_cast<size_t>(i)].empty())
                engine::ProgressStore::SetInt(tamamlananDefeatAchiSeviyesiKeyler[static_cast<size_t>(i)], r + 1);
        }
    }
}

// Shows whatever text the caller has already put into the label, and hands the same text to
// `FeedbackManager`. Without a label nothing happens, not even the sound.
void AM::GosterUyariAchiKazanildi() {
    engine::Text* label = AchiKazanildiUyari.Get();
    if (!label) return;
    engine::Transform* box = label->transform().parent();
    if (box) box->gameObject()->SetActive(true);
    label->SetEnabled(true);
    // `HideToast` shrinks the box to nothing, so its size has to be given back here each time.
    SetBoxSize(box, 500.f, 65.f);
    SetTextEnabled(ChildOf(box, 0), true);
    achiKazanildiUyariAktifMi = true;
    if (engine::AudioSource* source = _audioSource.Get(); source && AchiKazanildiSesi) {
        source->clip = nullptr;
        source->PlayOneShot(AchiKazanildiSesi);
    }
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->OnAchievementUnlocked(label->text, "Başarım kazandın!", "");
}

// Ends the toast after its five seconds, or early when the player follows it to the panel. The box
// stays active and is only shrunk to zero, with its texts disabled. Without a label the box is
// null too, and the helpers skip it.
void AM::HideToast() {
    engine::Text* label = AchiKazanildiUyari.Get();
    engine::Transform* box = label ? label->transform().parent() : nullptr;
    if (label) label->SetEnabled(false);
    SetTextEnabled(ChildOf(box, 0), false);
    SetBoxSize(box, 0.f, 0.f);
    // Cleared so that the next toast gets its full time.
    sayacAchiUyariKazanildi = 0.f;
    achiKazanildiUyariAktifMi = false;
}

// ---- tracks ----

int& AM::Reached(int track) {
    // Maps a track number to the field that holds its reached rank. The main story has no rank
    // field; `DrawRow` and its claim handler use a flag for it.
    static int none = 0;
    switch (track) {
        case kKutu:
            return kirilabilirKutuAchiSeviyesi;
        case kTravel:
            return travelAchiSeviyesi;
        case kGorev:
            return gorevAchiSeviyesi;
        default:
            if (track >= 0 && track < static_cast<int>(tamamlananDefeatAchiSeviyeleri.size()))
                return tamamlananDefeatAchiSeviyeleri[static_cast<size_t>(track)];
            // Zeroed on every request, so a value written through an earlier reference cannot show
            // up as the rank of an unknown track.
            return none = 0;
    }
}

int& AM::Claimed(int track) {
    // The paid counterpart of `Reached`. `ClaimTrack` raises the field through this reference. The
    // gap between the two is the number of claims still open: reached 3 and paid 1 leaves two.
    static int none = 0;
    switch (track) {
        case kKutu:
            return kirilabilirKutuAchiOdulSeviyesi;
        case kTravel:
            return travelAchiOdulSeviyesi;
        case kGorev:
            return gorevAchiOdulSeviyesi;
        default:
            if (track >= 0 && track < static_cast<int>(defeatAchiOdulSeviyeleri.size()))
                return defeatAchiOdulSeviyeleri[static_cast<size_t>(track)];
            return none = 0;
    }
}

double AM::Progress(int track) const {
    // The count shown while nothing waits to be claimed. Crates and enemies come from this class,
    // travel and quests are read live from the player.
    switch (track) {
        case kKutu:
            return kirilanKutuMiktari;
        case kTravel: {
            // When the field is not set, the player is looked up through `GameManager` on each
            // call; the result is not stored, as the method is const. Without a player the
            // distance is 0.
            const OyuncuHareket* move = oyuncuHareket.Get();
            if (!move)
                if (GameManager* hub = GameManager::Instance.Get())
                    if (engine::Object* player = hub->oyuncu.Get()) move = player->GetComponent<OyuncuHareket>();
            return move ? move->seyahatEdilenMesafe : 0.0;
        }
        case kGorev: {
            const OyuncuGorevKontrol* quests = oyuncuGorevKontrol.Get();
            if (!quests)
                if (GameManager* hub = GameManager::Instance.Get())
                    if (engine::Object* player = hub->oyuncu.Get()) quests = player->GetComponent<OyuncuGorevKontrol>();
            return quests ? quests->tamamlananGorevSayisi : 0;
        }
        default:
            return At(yenilenDusmanMiktarlari, track);
    }
}

// The reward of rank index `rank` (the claim of rank `rank` + 1).
int AM::RewardAt(int track, int rank) const {
    switch (track) {
        case kKutu:
            return At(kirilabilirKutuAchiOdulMiktarlari, rank);
        case kTravel:
            return At(travelAchiOdulMiktarlari, rank);
        case kGorev:
            return At(gorevAchiOdulMiktarlari, rank);
        default:
            // An enemy reward is the kind's own points times the count needed: 3 points and a
            // count of 25 give 75. `ClaimTrack` pays by `Multiplier` instead, so the amount shown
            // and the amount paid agree only while `defeatAchiGerekenMiktarlar` holds the same
            // numbers as `kRankCounts`.
            return At(defeatAchiOdulMerkezPuanlari, track) * At(defeatAchiGerekenMiktarlar, rank);
    }
}

// Takes the same zero-based index as `RewardAt`: index 2 is the requirement for rank 3. A reached
// rank can thus be passed as it is to get the next goal.
int AM::RequirementAt(int track, int rank) const {
    switch (track) {
        case kKutu:
            return At(kirilabilirKutuGerekliMiktarlar, rank);
        case kTravel:
            return At(travelAchiGerekliMiktarlar, rank);
        case kGorev:
            return At(gorevAchiGerekliMiktarlar, rank);
        default:
            return At(defeatAchiGerekenMiktarlar, rank);
    }
}

// Pages are found by position, as the first five children of the panel, so their order in the
// scene must match the page numbers.
engine::Transform* AM::Page(int page) const {
    engine::Object* panel = AchievementPanel.Get();
    return panel ? ChildOf(&panel->transform(), page) : nullptr;
}

engine::Transform* AM::Row(int track) const {
    // Enemy kinds fill the pages before the last, six to a page: track 15 is child 3 of page 2.
    // The remaining tracks sit on page 4 in the order of their numbers.
    if (track >= kKutu) return ChildOf(Page(4), track - kKutu);
    return ChildOf(Page(track / 6), track % 6);
}

void AM::DrawRow(int track) {
    engine::Transform* row = Row(track);
    if (!row) return;
    // The parts of a row are found by position as well; child 2 is not touched here. A row that
    // lacks one of them is drawn without it.
    engine::Transform* marker = ChildOf(row, 0);
    engine::Transform* progress = ChildOf(row, 1);
    engine::Transform* reward = ChildOf(row, 3);
    const std::string gold = VyLocalization::Get("Altin");
    const std::string rankWord = VyLocalization::Get("Rank");
    // A row has two looks. This one is for a reward ready to be claimed: the marker is on, the
    // progress text is off, and the reward text names the amount.
    const auto waiting = [&](int amount) {
        SetTextEnabled(marker, true);
        SetTextEnabled(progress, false);
        SetText(reward, std::to_string(amount) + gold);
    };
    // The other look, with nothing to claim: the marker is off, progress is shown, and the reward
    // text names the rank instead of an amount.
    const auto done = [&](const std::string& shown, int rank) {
        SetTextEnabled(marker, false);
        SetTextEnabled(progress, true);
        SetText(progress, shown);
        SetText(reward, rankWord + " " + std::to_string(rank));
    };
    // The main story is one step, done or not, so it has a taken flag in place of ranks and is
    // settled before `Reached` and `Claimed` are asked.
    if (track == kAnaGorev) {
        const OyuncuGorevKontrol* quests = oyuncuGorevKontrol.Get();
        const bool complete = quests && quests->anaGorevTamamlandiMi == 1;
        if (!complete)
            done("0 / 1", 0);
        else if (anaGorevAchiOdulAlindiMi == 1)
            done("1 / 1", 1);
        else
            waiting(kAnaGorevOdulu);
        return;
    }
    const int r = Reached(track), c = Claimed(track);
    // The paid rank is also the zero-based index of the next reward. With reached 3 and paid 1,
    // index 1 is shown, the reward of rank 2; older ranks are offered before newer ones.
    if (c < r) {
        waiting(RewardAt(track, c));
        return;
    }
    // At the top rank no further requirement exists to be looked up, so a fixed text stands in for
    // the count.
    if (r >= kMaxRank) {
        done("100 / 100", r);
        return;
    }
    // From here on the paid and reached ranks are equal and a next rank exists.
    const double count = Progress(track);
    const std::string shown =
        track == kTravel ? engine::Format::Fixed(count, 0) : std::to_string(static_cast<int>(count));
    // Enemy rows name the next rank's requirement; the other tables are read at the claimed rank,
    // which equals the reached one whenever nothing waits.
    done(shown + " / " + std::to_string(RequirementAt(track, track < kKutu ? r : c)), r);
}

void AM::DrawPage(int page) {
    // A page outside 0 to 4 draws nothing.
    if (page < 0 || page > 4) return;
    if (page == 4) {
        for (int t = kKutu; t <= kAnaGorev; ++t) DrawRow(t);
        return;
    }
    // The last enemy page is not full: page 3 starts at 18 and the limit stops it at 22, giving
    // five rows.
    for (int k = page * 6; k < std::min(page * 6 + 6, static_cast<int>(kKindCount)); ++k) DrawRow(k);
}

// Handles a click on a track's row: pays exactly one rank if any is open, and otherwise explains
// the next goal. With reached 3 and paid 1 it takes two clicks to collect everything.
void AM::ClaimTrack(int track) {
    // The main story is turned away here, since `ClaimRewardAnaGorevAchi_OnClick` pays it.
    if (track < 0 || track > kGorev) return;
    // A reference to the field itself, so raising `c` below changes the stored rank.
    int& c = Claimed(track);
    const int r = Reached(track);
    if (c >= r) {
        ShowDescription(track);
        return;
    }
    if (track < kKutu) {
        // Raised before paying because `Multiplier` counts ranks from 1: the first claim makes `c`
        // 1 and pays the kind's points times 5.
        c += 1;
        // The index needs no check of its own, because `SizePerKindArrays` has given the key table
        // an entry for every kind.
        const std::string& key = defeatAchiOdulSeviyeKeyleri[static_cast<size_t>(track)];
        if (!key.empty()) engine::ProgressStore::SetInt(key, c);
        Pay(At(defeatAchiOdulMerkezPuanlari, track) * Multiplier(c));
    } else {
        // Here the order is the other way round: `RewardAt` takes a zero-based index, so the old
        // value of `c` picks the reward. Raising it first would pay the next rank's amount.
        Pay(RewardAt(track, c));
        c += 1;
        // Saved on every claim under the same keys that `Yukle` reads, so a paid rank is not
        // offered again after loading.
        engine::ProgressStore::SetInt(track == kKutu     ? "KirilabilirKutuAchiOdulSeviye"
                                      : track == kTravel ? "TravelAchiOdulSeviyesi"
                                                         : "GorevAchiOdulSeviyesi",
                                      c);
    }
    // The row then shows the next open reward, or the progress if this was the last one.
    DrawRow(track);
}

void AM::ClaimRewardAnaGorevAchi_OnClick() {
    const OyuncuGorevKontrol* quests = oyuncuGorevKontrol.Get();
    const bool complete = quests && quests->anaGorevTamamlandiMi == 1;
    // The taken flag is tested first and stored at once, so the story pays once.
    if (complete && anaGorevAchiOdulAlindiMi != 1) {
        Pay(kAnaGorevOdulu);
        anaGorevAchiOdulAlindiMi = 1;
        engine::ProgressStore::SetInt("AnaGorevAchiOdulAlindiMi", 1);
        DrawRow(kAnaGorev);
        return;
    }
    // Reached when the story is unfinished or its reward is already taken.
    PlayClip(0);
    std::string text = VyLocalization::Get("AnaHikayeyiBitir");
    // The amount is named only as long as the story is unfinished.
    if (!complete) text += "\n(" + std::to_string(kAnaGorevOdulu) + " " + VyLocalization::Get("Altin") + ")";
    ShowDescriptionText(text);
}

void AM::ShowDescription(int track) {
    PlayClip(0);
    // The goal described is the one after the reached rank. With reached rank 2, index 2 gives the
    // count for rank 3, for example 25, and an enemy worth 3 points then shows a reward of 75.
    const int r = Reached(track);
    const int q = RequirementAt(track, r);
    const int w = track < kKutu ? At(defeatAchiOdulMerkezPuanlari, track) * q : RewardAt(track, r);
    // `kNounKeys` follows the order of the kind numbers, so a kind added or moved in the tables
    // has to be moved there too. The callers' range check keeps the index valid.
    const char* nounKey = track == kKutu     ? "Kutu"
                          : track == kTravel ? "Metre"
                          : track == kGorev  ? "Gorev"
                                             : kNounKeys[track];
    const char* verbKey = track == kKutu ? "Kir" : track == kTravel ? "Travel" : track == kGorev ? "Tamamla" : "Kill";
    const std::string n = VyLocalization::Get(nounKey), v = VyLocalization::Get(verbKey);
    const std::string g = VyLocalization::Get("Altin");
    std::string text;
    // Turkish puts the count first and the verb last. If the lookups return Kill, Orc and Gold, a
    // goal of 25 reads "25 Orc Kill" here and "Kill 25 Orcs" in the branch below, each with the
    // reward on a second line. At the top rank the reward line is dropped.
    if (VyLocalization::language == "TURKISH") {
        text = r < kMaxRank ? std::to_string(q) + " " + n + " " + v + "\n(" + std::to_string(w) + " " + g + ")"
                            : "100 " + n + " " + v;
    } else {
        // Every other language reads in the English order with its own words.
        text = r < kMaxRank ? v + " " + std::to_string(q) + " " + n + "s\n(" + std::to_string(w) + " " + g + ")"
                            : v + " 100 " + n + "s";
    }
    ShowDescriptionText(text);
}

// Shared by the ranked tracks and the main story. It opens the box and sets `achiAciklamaAktifMi`,
// which `BtnAchiAciklamadanAchiPanele_OnClick` clears again when the player goes back.
void AM::ShowDescriptionText(const std::string& text) {
    engine::Text* d = AchiAciklama.Get();
    if (d) {
        if (engine::Transform* box = d->transform().parent()) box->gameObject()->SetActive(true);
        d->text = text;
    }
    achiAciklamaAktifMi = true;
}

void AM::BtnAchiAciklamadanAchiPanele_OnClick() {
    PlayClip(1);
    achiAciklamaAktifMi = false;
    if (engine::Text* d = AchiAciklama.Get())
        if (engine::Transform* box = d->transform().parent()) box->gameObject()->SetActive(false);
}

OyuncuUI* AM::Stats() {
    // Looked up once and kept: first the reference held by `GameManager`, then the component on
    // the player object. As long as neither is there the result is null and the next call tries
    // again.
    if (!oyuncuUI)
        if (GameManager* hub = GameManager::Instance.Get()) {
            if (OyuncuUI* s = hub->oyuncuUI.Get())
                oyuncuUI = s;
            else if (engine::Object* player = hub->oyuncu.Get())
                oyuncuUI = engine::Ref<OyuncuUI>(player->GetComponent<OyuncuUI>());
        }
    return oyuncuUI.Get();
}

void AM::Pay(int amount) {
    // Index 2 is the payment sound; the size test comes first because content may supply fewer
    // clips.
    if (engine::AudioSource* source = _audioSource.Get(); source && sfxButton.size() > 2 && sfxButton[2]) {
        source->clip = nullptr;
        source->PlayOneShot(sfxButton[2]);
    }
    // The gold belongs to the player's stats, not to this class; without them no amount is added
    // or saved.
    OyuncuUI* stats = Stats();
    if (!stats) return;
    stats->SkorInt += amount;
    // Comes after the addition and after `Stats` has filled `oyuncuUI`, so the text shows the new
    // total.
    if (engine::Text* gold = ToplamAltinText.Get()) gold->text = AyarlaToplamAltinText();
    engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
}

// Being const, it cannot call `Stats` and repeats the lookup without storing it. With no stats at
// all it gives the text for 0.
std::string AM::AyarlaToplamAltinText() const {
    const OyuncuUI* stats = oyuncuUI.Get();
    if (!stats)
        if (GameManager* hub = GameManager::Instance.Get()) stats = hub->oyuncuUI.Get();
    return engine::Format::Thousands(stats ? stats->SkorInt : 0);
}

void AM::PlayClip(size_t index) {
    // A missing source, index or clip only means silence, so handlers can call this without a
    // check.
    if (engine::AudioSource* source = _audioSource.Get(); source && index < sfxButton.size() && sfxButton[index])
        source->PlayOneShot(sfxButton[index]);
}

// ---- the tab ----

void AM::BtnAchievementPanel_OnClick() {
    // Opens the achievement tab, either straight from the game or from another menu screen. First
    // the open screen is closed, then the panel and page 0 are shown, and the row texts are
    // written last.
    PlayClip(0);
    // A `GamePanel` away from the origin is taken as a sign that the menu is already open. The
    // small limit absorbs rounding in the position.
    if (engine::Object* game = GamePanel.Get();
        game && engine::Vec3::SqrMagnitude(game->transform().localPosition()) >= 1e-10f) {
        // The first open one of the stat, spell and equipment screens hands over.
        StatEkraniKontrol* stat = GameManager::Instance ? GameManager::Instance->statEkraniKontrol.Get() : nullptr;
        SkillSecmeEkraniKontrol* spells = SkillSecmeEkraniKontrol::Instance.Get();
        EquipmentKontrol* equipment = engine::Runtime::Get().FindObjectOfType<EquipmentKontrol>();
        if (stat && stat->statEkraniAcikMi)
            stat->GecisYapStatPanelden();
        else if (spells && spells->skillSecmeEkraniAcikMi)
            spells->GecisYapSkillPanelden();
        else if (equipment && equipment->equipmentEkraniAcikMi)
            equipment->GecisYapEquipmentPanelden();
    }
    // The game stands still from here. Closing the panel does not undo this, so whoever returns to
    // the game has to restore the time scale.
    engine::Time::timeScale = 0.f;
    ::GenelMenuManager* menu = GenelMenuManager.Get();
    // Hides the tab that was selected before. This has to happen while `seciliPanelIndexi` still
    // holds the old index; after it is set to 3 the old tab could no longer be found.
    if (menu)
        if (engine::Object* tabs = menu->GenelMenuPanel.Get())
            Hide(ChildOf(&tabs->transform(), menu->seciliPanelIndexi), cokUzakKonum);
    if (engine::Object* panel = AchievementPanel.Get()) Show(&panel->transform(), {0.f, -7.5f, 0.f});
    if (menu) menu->seciliPanelIndexi = 3;
    // The flags of the other screens are cleared whether or not one of them has just handed over,
    // so no more than the achievement panel counts as open among these four.
    if (GameManager* hub = GameManager::Instance.Get())
        if (StatEkraniKontrol* stat = hub->statEkraniKontrol.Get()) stat->statEkraniAcikMi = false;
    if (SkillSecmeEkraniKontrol* spells = SkillSecmeEkraniKontrol::Instance.Get())
        spells->skillSecmeEkraniAcikMi = false;
    if (EquipmentKontrol* equipment = engine::Runtime::Get().FindObjectOfType<EquipmentKontrol>())
        equipment->equipmentEkraniAcikMi = false;
    // Each control is switched off for both values of the second argument. `GecisYapAchiPanelden`
    // does not switch them on again.
    for (const char* control : {"Touchpad", "Joystick"}) {
        engine::TouchControls::SetAxisEnabled(control, true, false);
        engine::TouchControls::SetAxisEnabled(control, false, false);
    }
    achiPaneliAcikMi = true;
    acikOlanAchiPanelIndexi = 0;
    Show(Page(0), engine::Vec3::zero);
    if (engine::Text* gold = ToplamAltinText.Get()) {
        gold->gameObject()->SetActive(true);
        gold->text = AyarlaToplamAltinText();
    }
    DrawPage(0);
}

void AM::BtnKazanilanAchiyeGit_OnClick() {
    // Goes from the toast straight to the page of the achievement just earned, replacing the game
    // view with the menu.
    PlayClip(0);
    const int page = suAndaGosterilenAchiSayfaIndexi;
    if (engine::Object* game = GamePanel.Get()) Hide(&game->transform(), cokUzakKonum);
    ::GenelMenuManager* menu = GenelMenuManager.Get();
    if (menu)
        if (engine::Object* tabs = menu->GenelMenuPanel.Get()) Show(&tabs->transform(), engine::Vec3::zero);
    if (engine::Object* panel = AchievementPanel.Get()) Show(&panel->transform(), {0.f, -7.7f, 0.f});
    if (menu) menu->seciliPanelIndexi = 3;
    // Page 0 is hidden before the chosen page is shown. In the reverse order a jump to page 0
    // would end with an empty panel.
    Hide(Page(0), cokUzakKonum);
    // Without an earned achievement since the start there is no page to jump to: page 0 stays.
    const int shown = page >= 0 && page <= 4 ? page : 0;
    Show(Page(shown), engine::Vec3::zero);
    achiPaneliAcikMi = true;
    engine::Time::timeScale = 0.f;
    // `TurnPage` and `GecisYapAchiPanelden` rely on this index to know which page to hide.
    acikOlanAchiPanelIndexi = shown;
    if (engine::Text* gold = ToplamAltinText.Get()) {
        gold->gameObject()->SetActive(true);
        gold->text = AyarlaToplamAltinText();
    }
    // The toast has done its work once the player is on the page, so it does not wait for its
    // timer.
    HideToast();
    DrawPage(shown);
}

void AM::TurnPage(int step) {
    PlayClip(0);
    const int p = acikOlanAchiPanelIndexi;
    if (p < 0 || p > 4) return;
    // Adding 5 keeps the sum from going negative, so the pages wrap both ways: from page 0 a step
    // of -1 gives 4, and from page 4 a step of 1 gives 5, which becomes 0. This holds for steps
    // down to -5.
    const int target = (p + step + 5) % 5;
    acikOlanAchiPanelIndexi = target;
    Hide(Page(p), cokUzakKonum);
    Show(Page(target), engine::Vec3::zero);
    // Rows are written only when their page opens, so progress made in the meantime shows up now.
    DrawPage(target);
}

// Puts the panel away so that another tab or the game can take over.
void AM::GecisYapAchiPanelden() {
    if (engine::Object* panel = AchievementPanel.Get()) Hide(&panel->transform(), cokUzakKonum);
    // The open page is hidden while the index still names it; resetting the index first would hide
    // page 0 and leave the other page active for the next opening.
    Hide(Page(acikOlanAchiPanelIndexi), cokUzakKonum);
    if (engine::Text* gold = ToplamAltinText.Get()) gold->gameObject()->SetActive(false);
    achiPaneliAcikMi = false;
    acikOlanAchiPanelIndexi = 0;
}
