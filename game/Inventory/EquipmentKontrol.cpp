/*
 * Runs the appearance shop: eight kinds of wearable piece, each with a sub-panel, a list of
 * entries, a saved selection and a worn model. Tables of member pointers turn a kind number into
 * the matching fields, so one set of methods serves every kind. Start loads ownership and
 * selections and dresses the avatar. Tapping an entry selects an owned piece or asks before buying
 * another; both store the choice at once, but the models change only when
 * GecisYapEquipmentPanelden closes the page. Update ends the notice and releases the question
 * lock.
 */
#include "game/Inventory/EquipmentKontrol.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Inventory/EquipmentBilgileri.h"
#include "game/Inventory/EquipmentVorn.h"
#include "game/Inventory/SkinnedMeshChanger.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/GenelMenuManager.h"
#include "game/shell/VyLocalization.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/world/MountSystem/MountController.h"

using EK = EquipmentKontrol;

// Each row holds the text key prefix, the store key of the selection and the selection used when
// nothing is stored, where -1 means nothing chosen. The row number is the kind, so the order must
// agree with the member tables below, with ItemTuru and with the children of EquipmentPanel.
const std::array<EK::KindInfo, EK::kKinds> EK::kKindInfo = {{
    {"Silah", "indexKusanilmisSilah", 0},
    {"Chest", "indexKusanilmisChest", -1},
    {"Pant", "indexKusanilmisPant", -1},
    {"Boot", "indexKusanilmisBoot", 0},
    {"Belt", "indexKusanilmisBelt", -1},
    {"Shoulder", "indexKusanilmisShoulder", -1},
    {"Head", "indexKusanilmisHead", -1},
    {"Glove", "indexKusanilmisGlove", -1},
}};

namespace {
// The kinds that some step treats differently: the weapon and the boots are never left bare, the
// head obeys the hood setting, and pants, boots, shoulders and gloves have pair tables.
constexpr int kWeapon = 0, kPants = 2, kBoots = 3, kShoulders = 5, kHead = 6, kGloves = 7;

// One pointer to member per kind. Applied with `this->*`, entry 3 of kEntries reaches Boots and
// entry 3 of kSelections reaches indexKusanilmisBoot. A table in another order would mix the data
// of two kinds without a compile error wherever the field types agree.
template <class M>
using Table = std::array<M EK::*, EK::kKinds>;
const Table<std::vector<engine::Vector3>> kFrames = {&EK::CerceveKonumlariWeapons, &EK::CerceveKonumlariChests,
                                                     &EK::CerceveKonumlariPants,   &EK::CerceveKonumlariBoots,
                                                     &EK::CerceveKonumlariBelts,   &EK::CerceveKonumlariShoulders,
                                                     &EK::CerceveKonumlariHeads,   &EK::CerceveKonumlariGloves};
const Table<std::vector<engine::Ref<EquipmentVorn>>> kEntries = {&EK::Weapons, &EK::Chests,    &EK::Pants, &EK::Boots,
                                                                 &EK::Belts,   &EK::Shoulders, &EK::Heads, &EK::Gloves};
const Table<std::vector<engine::Template>> kTemplates = {
    &EK::WeaponSablonlari, &EK::ChestSablonlari,    &EK::PantSablonlari, &EK::BootSablonlari,
    &EK::BeltSablonlari,   &EK::ShoulderSablonlari, &EK::HeadSablonlari, &EK::GloveSablonlari};
const Table<std::vector<engine::Ref<engine::Object>>> kRootBones = {
    &EK::WeaponRootBones, &EK::ChestRootBones,    &EK::PantRootBones, &EK::BootRootBones,
    &EK::BeltRootBones,   &EK::ShoulderRootBones, &EK::HeadRootBones, &EK::GloveRootBones};
const Table<engine::Ref<engine::Object>> kWorn = {&EK::kusanilmisWeapon, &EK::kusanilmisChest, &EK::kusanilmisPant,
                                                  &EK::kusanilmisBoot,   &EK::kusanilmisBelt,  &EK::kusanilmisShoulder,
                                                  &EK::kusanilmisHead,   &EK::kusanilmisGlove};
const Table<int> kSelections = {&EK::indexKusanilmisSilah, &EK::indexKusanilmisChest, &EK::indexKusanilmisPant,
                                &EK::indexKusanilmisBoot,  &EK::indexKusanilmisBelt,  &EK::indexKusanilmisShoulder,
                                &EK::indexKusanilmisHead,  &EK::indexKusanilmisGlove};

// The pair tables of a kind with paired pieces, or none.
struct PairTables {
    // The four lists run in parallel: index k in each belongs to the same paired piece.
    const std::vector<engine::Ref<engine::Object>>* roots;
    const std::vector<engine::Vector3>*positions, *rotations, *scales;
};
// A kind without pairs gets null lists. At accepts a null list, and Wear tests `roots` before it
// places a pair.
PairTables PairsOf(const EK& k, int kind) {
    switch (kind) {
        case kPants:
            return {&k.PantEslerRootBoneleri, &k.PantEslerPosition, &k.PantEslerRotation, &k.PantEslerScale};
        case kBoots:
            return {&k.BootEslerRootBoneleri, &k.BootEslerPosition, &k.BootEslerRotation, &k.BootEslerScale};
        case kShoulders:
            return {&k.ShoulderEslerRootBoneleri, &k.ShoulderEslerPosition, &k.ShoulderEslerRotation,
                    &k.ShoulderEslerScale};
        case kGloves:
            return {&k.GloveEslerRootBoneleri, &k.GloveEslerPosition, &k.GloveEslerRotation, &k.GloveEslerScale};
        default:
            return {nullptr, nullptr, nullptr, nullptr};
    }
}

template <class V>
const V* At(const std::vector<V>* list, int i) {
    // Null for a missing list, a negative index or one past the end, so a selection of -1 needs no
    // test of its own. The result points into the list and holds only until the list is changed.
    return list && i >= 0 && i < static_cast<int>(list->size()) ? &(*list)[static_cast<size_t>(i)] : nullptr;
}

void SetPose(engine::Transform& t, const engine::Vector3& position, const engine::Vector3& euler,
             const engine::Vector3& scale) {
    t.SetLocalPosition(position);
    t.SetLocalEulerAngles(euler);
    t.SetLocalScale(scale);
}

// The other pages of the general menu close themselves once they can.
template <class S>
bool IsOpenPage(S& stats) {
    // The test is made on the template parameter, so a page type without this member still
    // compiles and simply counts as closed. In an ordinary function the missing name would be an
    // error. The helpers below work the same way and do nothing when the member is absent.
    if constexpr (requires { stats.statEkraniAcikMi; })
        return stats.statEkraniAcikMi;
    else
        return false;
}
template <class S>
void ClosePage(S& stats) {
    if constexpr (requires { stats.GecisYapStatPanelden(); }) stats.GecisYapStatPanelden();
}
template <class S>
void ClearPageFlag(S& stats) {
    if constexpr (requires { stats.statEkraniAcikMi; }) stats.statEkraniAcikMi = false;
}
template <class A>
bool IsOpenAchievements(A& achievements) {
    if constexpr (requires { achievements.achiEkraniAcikMi; })
        return achievements.achiEkraniAcikMi;
    else
        return false;
}
template <class A>
void CloseAchievements(A& achievements) {
    if constexpr (requires { achievements.GecisYapAchiPanelden(); }) achievements.GecisYapAchiPanelden();
}
template <class A>
void ClearAchievementsFlag(A& achievements) {
    if constexpr (requires { achievements.achiEkraniAcikMi; }) achievements.achiEkraniAcikMi = false;
}

void SetTouchAxes(bool on) {
    // Both axes of both controls are switched together, so the page takes camera and movement
    // input away in one call and gives it back in one.
    for (const char* control : {"Touchpad", "Joystick"}) {
        engine::TouchControls::SetAxisEnabled(control, true, on);
        engine::TouchControls::SetAxisEnabled(control, false, on);
    }
}
}  // namespace

ENGINE_REGISTER(EquipmentKontrol) {
    // Content finds fields and button handlers by these strings, so renaming one breaks the panels
    // authored with it. The casts on the SatinAl handlers choose the form that takes an int.
    t.Field("Oyuncu", &EK::Oyuncu)
        .Field("GenelMenuManager", &EK::GenelMenuManager)
        .Field("EquipmentPanel", &EK::EquipmentPanel)
        .Field("GamePanel", &EK::GamePanel)
        .Field("YesNoPanel", &EK::YesNoPanel)
        .Field("AltinMiktariText", &EK::AltinMiktariText)
        .Field("YetersizAltinText", &EK::YetersizAltinText)
        .Field("ItemFiyatiYesNoPanelText", &EK::ItemFiyatiYesNoPanelText)
        .Field("KusanilanItemCercevesi", &EK::KusanilanItemCercevesi)
        .Field("CerceveKonumlariWeapons", &EK::CerceveKonumlariWeapons)
        .Field("CerceveKonumlariChests", &EK::CerceveKonumlariChests)
        .Field("CerceveKonumlariPants", &EK::CerceveKonumlariPants)
        .Field("CerceveKonumlariBoots", &EK::CerceveKonumlariBoots)
        .Field("CerceveKonumlariBelts", &EK::CerceveKonumlariBelts)
        .Field("CerceveKonumlariShoulders", &EK::CerceveKonumlariShoulders)
        .Field("CerceveKonumlariHeads", &EK::CerceveKonumlariHeads)
        .Field("CerceveKonumlariGloves", &EK::CerceveKonumlariGloves)
        .Field("Weapons", &EK::Weapons)
        .Field("Chests", &EK::Chests)
        .Field("Pants", &EK::Pants)
        .Field("Boots", &EK::Boots)
        .Field("Belts", &EK::Belts)
        .Field("Shoulders", &EK::Shoulders)
        .Field("Heads", &EK::Heads)
        .Field("Gloves", &EK::Gloves)
        .Field("WeaponSablonlari", &EK::WeaponSablonlari)
        .Field("ChestSablonlari", &EK::ChestSablonlari)
        .Field("PantSablonlari", &EK::PantSablonlari)
        .Field("BootSablonlari", &EK::BootSablonlari)
        .Field("BeltSablonlari", &EK::BeltSablonlari)
        .Field("ShoulderSablonlari", &EK::ShoulderSablonlari)
        .Field("HeadSablonlari", &EK::HeadSablonlari)
        .Field("GloveSablonlari", &EK::GloveSablonlari)
        .Field("WeaponRootBones", &EK::WeaponRootBones)
        .Field("ChestRootBones", &EK::ChestRootBones)
        .Field("PantRootBones", &EK::PantRootBones)
        .Field("BootRootBones", &EK::BootRootBones)
        .Field("BeltRootBones", &EK::BeltRootBones)
        .Field("ShoulderRootBones", &EK::ShoulderRootBones)
        .Field("HeadRootBones", &EK::HeadRootBones)
        .Field("GloveRootBones", &EK::GloveRootBones)
        .Field("PantEslerRootBoneleri", &EK::PantEslerRootBoneleri)
        .Field("BootEslerRootBoneleri", &EK::BootEslerRootBoneleri)
        .Field("GloveEslerRootBoneleri", &EK::GloveEslerRootBoneleri)
        .Field("ShoulderEslerRootBoneleri", &EK::ShoulderEslerRootBoneleri)
        .Field("PantEslerPosition", &EK::PantEslerPosition)
        .Field("PantEslerRotation", &EK::PantEslerRotation)
        .Field("PantEslerScale", &EK::PantEslerScale)
        .Field("BootEslerPosition", &EK::BootEslerPosition)
        .Field("BootEslerRotation", &EK::BootEslerRotation)
        .Field("BootEslerScale", &EK::BootEslerScale)
        .Field("GloveEslerPosition", &EK::GloveEslerPosition)
        .Field("GloveEslerRotation", &EK::GloveEslerRotation)
        .Field("GloveEslerScale", &EK::GloveEslerScale)
        .Field("ShoulderEslerPosition", &EK::ShoulderEslerPosition)
        .Field("ShoulderEslerRotation", &EK::ShoulderEslerRotation)
        .Field("ShoulderEslerScale", &EK::ShoulderEslerScale)
        .Field("sfxButton", &EK::sfxButton)
        .Field("cokUzakKonum", &EK::cokUzakKonum)
        .Field("avatar", &EK::avatar)
        .Method("BtnEquipmentPanel_OnClick", &EK::BtnEquipmentPanel_OnClick)
        .Method("BtnBirOncekiEquipmentPanel_OnClick", &EK::BtnBirOncekiEquipmentPanel_OnClick)
        .Method("BtnBirSonrakiEquipmentPanel_OnClick", &EK::BtnBirSonrakiEquipmentPanel_OnClick)
        .Method("SatinAlSilah", static_cast<void (EK::*)(int)>(&EK::SatinAlSilah))
        .Method("SatinAlChest", static_cast<void (EK::*)(int)>(&EK::SatinAlChest))
        .Method("SatinAlPant", static_cast<void (EK::*)(int)>(&EK::SatinAlPant))
        .Method("SatinAlBoot", static_cast<void (EK::*)(int)>(&EK::SatinAlBoot))
        .Method("SatinAlBelt", static_cast<void (EK::*)(int)>(&EK::SatinAlBelt))
        .Method("SatinAlShoulder", static_cast<void (EK::*)(int)>(&EK::SatinAlShoulder))
        .Method("SatinAlHead", static_cast<void (EK::*)(int)>(&EK::SatinAlHead))
        .Method("SatinAlGlove", static_cast<void (EK::*)(int)>(&EK::SatinAlGlove))
        .Method("SatinAlYesButton_OnClick", &EK::SatinAlYesButton_OnClick)
        .Method("SatinAlNoButton_OnClick", &EK::SatinAlNoButton_OnClick)
        .Method("GecEquipmentPaneldenGamePanele", &EK::GecEquipmentPaneldenGamePanele)
        .Method("GecisYapEquipmentPanelden", &EK::GecisYapEquipmentPanelden);
}

// ---- per kind ----

std::vector<engine::Vector3>& EK::FramePositions(int kind) { return this->*kFrames[static_cast<size_t>(kind)]; }
// Like the other accessors that return a reference, this one does not check the kind; callers must
// pass 0 to 7.
std::vector<engine::Ref<EquipmentVorn>>& EK::EntriesOf(int kind) { return this->*kEntries[static_cast<size_t>(kind)]; }
std::vector<engine::Template>& EK::TemplatesOf(int kind) { return this->*kTemplates[static_cast<size_t>(kind)]; }
const std::vector<engine::Ref<engine::Object>>* EK::RootBonesOf(int kind) const {
    // The range is checked here because the kind comes from a model's ItemTuru, which is -1 until
    // it is authored.
    return kind >= 0 && kind < kKinds ? &(this->*kRootBones[static_cast<size_t>(kind)]) : nullptr;
}
engine::Ref<engine::Object>& EK::Worn(int kind) { return this->*kWorn[static_cast<size_t>(kind)]; }
// Returned by reference: Yukle and Select write the selection through it.
int& EK::Selection(int kind) { return this->*kSelections[static_cast<size_t>(kind)]; }

// ---- lifecycle ----

void EK::Awake() {
    _audio = gameObject()->GetComponent<engine::AudioSource>();
    if (!_audio) {
        _audio = gameObject()->AddComponent<engine::AudioSource>();
        // An added source must not start by itself; it is there for the button sound.
        _audio->playOnAwake = false;
    }
}

void EK::Start() {
    Yukle();
    // The question and sub-panels 1 to 7 start hidden. Sub-panel 0 is left as it is, since the
    // page opens on it.
    if (engine::Object* panel = YesNoPanel.Get()) panel->SetActive(false);
    for (int i = 1; i < kKinds; ++i) ShowSubPanel(i, false);
}

void EK::Update() {
    // The buttons of the question only ask for the lock to be released; it goes here, at the next
    // Update. Until then TapEntry still refuses, so a click that closes the question cannot also
    // tap the entry behind it.
    if (yesNoPanelAcikMiFalseOlmakUzereMi) {
        yesNoPanelAcikMiFalseOlmakUzereMi = false;
        yesNoPanelAcikMi = false;
    }
    if (yetersizAltinTextGosteriliyorMu) {
        // Unscaled time, because opening the page sets the time scale to zero and a scaled counter
        // would never reach 1.5 seconds.
        sayacYetersizAltin += engine::Time::unscaledDeltaTime;
        if (sayacYetersizAltin > 1.5f) SetNotice(false);
    }
}

// ---- loading and wearing ----

void EK::Yukle() {
    // Every kind is loaded and worn in one pass. Entries that are missing are skipped, and an
    // entry with no stored value counts as not bought. Ownership does not affect what is worn
    // here; the stored selection alone decides.
    for (int kind = 0; kind < kKinds; ++kind) {
        for (auto& entry : EntriesOf(kind))
            if (EquipmentVorn* e = entry.Get()) e->satinAlinmisMi = engine::ProgressStore::GetBool(e->keyStore, false);
        const KindInfo& info = kKindInfo[static_cast<size_t>(kind)];
        Selection(kind) = engine::ProgressStore::GetInt(info.selectionKey, info.defaultSelection);
        WearKind(kind);
    }
    // The first weapon and the first boots are always owned.
    for (int kind : {kWeapon, kBoots})
        if (!EntriesOf(kind).empty())
            if (EquipmentVorn* first = EntriesOf(kind)[0].Get()) first->satinAlinmisMi = true;
}

void EK::WearKind(int kind) {
    // Works on a copy: falling back to template 0 does not change the selection, which stays -1
    // and is not stored.
    int index = Selection(kind);
    // The weapon and the boots always show a template.
    if ((kind == kWeapon || kind == kBoots) && index == -1) index = 0;
    // Only the reference is cleared. A model that is still worn must have gone through DestroyWorn
    // first, or it stays in the scene with nothing pointing to it.
    Worn(kind).Reset();
    if (index < 0) return;
    const std::vector<engine::Template>& templates = TemplatesOf(kind);
    // A stored index beyond the list, as after templates were removed, wears nothing instead of
    // reading past the end.
    if (index >= static_cast<int>(templates.size())) return;
    Worn(kind) = Wear(templates[static_cast<size_t>(index)], nullptr);
}

engine::Transform* EK::GetRootBone(engine::Object* item) const {
    const EquipmentBilgileri* info = item ? item->GetComponent<EquipmentBilgileri>() : nullptr;
    if (!info) return nullptr;
    // The kind picks the list and the index within the kind picks the bone: ItemTuru 0 with
    // ItemIndexi 2 gives WeaponRootBones[2]. Any gap on the way gives null, and the callers then
    // go on without a bone.
    const auto* bone = At(RootBonesOf(info->ItemTuru), info->ItemIndexi);
    engine::Object* o = bone ? bone->Get() : nullptr;
    return o ? &o->transform() : nullptr;
}

engine::Object* EK::Wear(const engine::Template& clothing, engine::Object*) {
    if (!clothing.valid()) return nullptr;
    // Creates the piece and takes one of two paths. A skinned piece is stitched to the avatar and
    // the stitched object is returned; a rigid one is hung on its bone, with its pairs on theirs,
    // and is returned itself. Null means that nothing was put on.
    engine::Object* copy = engine::Instantiate(clothing);
    if (!copy) return nullptr;
    auto* info = copy->GetComponent<EquipmentBilgileri>();
    engine::Object* result = nullptr;
    const int kind = info ? info->ItemTuru : -1;
    if (auto* skinned = copy->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
        if (info)
            SetPose(copy->transform(), info->MeshRendererPosition, info->MeshRendererRotation, info->MeshRendererScale);
        engine::Transform* root = GetRootBone(copy);
        // The pose and the root bone are set while the copy still exists, because the stitcher
        // works from the copy. The copy is destroyed afterwards and must not be returned.
        skinned->rootBone = root ? root->gameObject() : nullptr;
        result = stitcher.Stitch(copy, avatar.Get());
        engine::Destroy(copy);
    } else {
        // The parent comes before the pose: the authored values are local, so they have a meaning
        // only relative to the bone.
        copy->transform().SetParent(GetRootBone(copy), true);
        if (info) {
            SetPose(copy->transform(), info->MeshRendererPosition, info->MeshRendererRotation, info->MeshRendererScale);
            if (!info->EsiSablonu.empty()) {
                const PairTables pairs = PairsOf(*this, kind);
                // The length of Esi decides how many pairs are made. Where EsiSablonu is shorter,
                // the remaining places become null.
                for (size_t i = 0; i < info->Esi.size(); ++i) {
                    engine::Object* pair =
                        i < info->EsiSablonu.size() ? engine::Instantiate(info->EsiSablonu[i]) : nullptr;
                    // Kept because a pair hangs on its own bone and not under the main piece;
                    // DestroyWorn finds it only through this list.
                    info->Esi[i] = pair;
                    if (!pair || !pairs.roots) continue;
                    // The piece's start index plus the pair's position selects the row of the pair
                    // tables. With a start of 4, the pairs 0 and 1 use rows 4 and 5.
                    const int k = info->esRootBoneBaslangicIndexi + static_cast<int>(i);
                    const auto* bone = At(pairs.roots, k);
                    if (engine::Object* b = bone ? bone->Get() : nullptr)
                        pair->transform().SetParent(&b->transform(), true);
                    const engine::Vector3* p = At(pairs.positions, k);
                    const engine::Vector3* r = At(pairs.rotations, k);
                    const engine::Vector3* s = At(pairs.scales, k);
                    // A row missing from a table falls back to zero position, zero rotation or
                    // unit scale, each on its own.
                    SetPose(pair->transform(), p ? *p : engine::Vector3(0.f), r ? *r : engine::Vector3(0.f),
                            s ? *s : engine::Vector3(1.f));
                    SkinnedMeshChanger::SetLayerRecursively(pair, SkinnedMeshChanger::PlayerLayer());
                }
            }
        }
        SkinnedMeshChanger::SetLayerRecursively(copy, SkinnedMeshChanger::PlayerLayer());
        result = copy;
    }
    if (!result) return nullptr;
    // The hood setting hides a head piece as it is put on.
    if (kind == kHead && engine::PlainStore::GetInt("kapsonGorunsunMu", 1) == 0) {
        // Only the renderer is switched off, the skinned one if there is one and otherwise the
        // plain one. The piece stays worn and is still replaced in the usual way.
        if (auto* mesh = result->GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
            mesh->SetEnabled(false);
        else if (auto* plain = result->GetComponentInChildren<engine::MeshRenderer>(true))
            plain->SetEnabled(false);
    }
    // Body pieces follow the visible model onto a mount.
    MountController* mount = nullptr;
    if (engine::Object* player = Oyuncu.Get()) mount = player->GetComponent<MountController>();
    // Without a player, a mount controller or a visual root the piece stays where it was attached.
    if (engine::Object* root = mount ? mount->playerVisualRoot.Get() : nullptr) {
        std::string name = result->name;
        // The name is lowered first so that a part matches in either case: \"Arm_02\" becomes
        // \"arm_02\" and contains \"arm_\". The unsigned char parameter matters, since tolower is
        // undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* part : {"arm_", "head_", "leg_", "lower_", "upper_"})
            if (name.find(part) != std::string::npos) {
                result->transform().SetParent(&root->transform(), true);
                // One match is enough; the piece has its new parent already.
                break;
            }
    }
    return result;
}

engine::Object* EK::RemoveWorn(engine::Object* wornClothing) {
    // Destroys just the object it is given and returns null for the caller to store. Pairs and the
    // worn reference are not touched; DestroyWorn handles those.
    if (wornClothing) engine::Destroy(wornClothing);
    return nullptr;
}

void EK::DestroyWorn(int kind) {
    // Takes off a kind completely. The pairs go first, because the list that names them sits on
    // the main piece, and the reference is cleared last so that a second call finds nothing to do.
    engine::Object* worn = Worn(kind).Get();
    if (!worn) return;
    if (kind == kPants || kind == kBoots || kind == kShoulders || kind == kGloves)
        if (auto* info = worn->GetComponent<EquipmentBilgileri>())
            for (auto& pair : info->Esi) engine::Destroy(pair.Get());
    engine::Destroy(worn);
    Worn(kind).Reset();
}

// ---- the panels ----

void EK::PlayButtonSound() {
    // Silent when there is no source, no clip list or an empty first clip.
    if (engine::AudioSource* source = _audio.Get(); source && !sfxButton.empty() && sfxButton[0])
        source->PlayOneShot(sfxButton[0]);
}

void EK::ShowSubPanel(int index, bool shown) {
    engine::Object* panel = EquipmentPanel.Get();
    // The child index is the kind. An index without a child is ignored, so a panel with fewer
    // children does no harm here.
    if (!panel || index < 0 || index >= panel->transform().childCount()) return;
    panel->transform().GetChild(index)->gameObject()->SetActive(shown);
}

int EK::Gold() const {
    engine::Object* player = Oyuncu.Get();
    const OyuncuUI* stats = player ? player->GetComponent<OyuncuUI>() : nullptr;
    // A missing player or stats component counts as no gold, so TapEntry then refuses every entry
    // with a price above zero.
    return stats ? stats->SkorInt : 0;
}

void EK::RefreshGold() {
    engine::Text* label = AltinMiktariText.Get();
    if (!label) return;
    label->text = engine::Format::Thousands(Gold());
    // The label's parent is the whole gold display, which closing the page hides, so it is shown
    // again here.
    if (engine::Transform* display = label->transform().parent()) display->gameObject()->SetActive(true);
}

void EK::SetNotice(bool shown) {
    if (engine::Object* notice = YetersizAltinText.Get()) notice->SetActive(shown);
    yetersizAltinTextGosteriliyorMu = shown;
    // The counter restarts on showing as well as on hiding, which gives each notice its full time.
    sayacYetersizAltin = 0.f;
}

void EK::AyarlaEquipmentPanellerini(const std::vector<engine::Ref<EquipmentVorn>>& entries, const std::string& prefix) {
    for (size_t i = 0; i < entries.size(); ++i) {
        EquipmentVorn* entry = entries[i].Get();
        engine::Text* label = entry ? entry->SatinAlKusanText.Get() : nullptr;
        if (!label) continue;
        // An owned entry reads \"Kusan\". Any other takes a key numbered from one: entry 0 with
        // the prefix \"Silah\" asks for \"Silah1SatinAl\". A missing entry still uses up its
        // number, so the order of the list must follow the text keys.
        label->text = entry->satinAlinmisMi ? VyLocalization::Get("Kusan")
                                            : VyLocalization::Get(prefix + std::to_string(i + 1) + "SatinAl");
    }
}

void EK::AyarlaItemCercevesi(int kind) {
    engine::Object* frame = KusanilanItemCercevesi.Get();
    engine::Object* panel = EquipmentPanel.Get();
    if (!frame || kind < 0 || kind >= kKinds) return;
    // The frame moves under the sub-panel of its kind, because the stored positions are local to
    // that panel.
    if (panel && kind < panel->transform().childCount())
        frame->transform().SetParent(panel->transform().GetChild(kind), false);
    const int selection = Selection(kind);
    const engine::Vector3* at = selection == -1 ? nullptr : At(&FramePositions(kind), selection);
    // With nothing selected, or no position for the selection, the frame is parked at cokUzakKonum
    // instead of being switched off.
    frame->transform().SetLocalPosition(at ? *at : cokUzakKonum);
}

void EK::BtnEquipmentPanel_OnClick() {
    PlayButtonSound();
    GameManager* hub = GameManager::Instance.Get();
    StatEkraniKontrol* stats = hub ? hub->statEkraniKontrol.Get() : nullptr;
    SkillSecmeEkraniKontrol* spells = hub ? hub->skillSecmeEkraniKontrol.Get() : nullptr;
    AchievementsManager* achievements = AchievementsManager::Instance.Get();
    // The game panel away from the centre means another page of the menu is open: close it first.
    if (engine::Object* game = GamePanel.Get(); game && game->transform().localPosition() != engine::Vector3(0.f)) {
        if (stats && IsOpenPage(*stats))
            ClosePage(*stats);
        else if (spells && spells->skillSecmeEkraniAcikMi)
            spells->GecisYapSkillPanelden();
        else if (achievements && IsOpenAchievements(*achievements))
            CloseAchievements(*achievements);
    }
    // From here on the state of this page is set. It comes after the other page was closed, so the
    // pause and the selected page below hold whatever that closing did.
    indexAcikOlanEquipmentPanel = 0;
    AyarlaItemCercevesi(0);
    engine::Time::timeScale = 0.f;
    if (::GenelMenuManager* menu = GenelMenuManager.Get()) {
        if (engine::Object* pages = menu->GenelMenuPanel.Get();
            pages && menu->seciliPanelIndexi >= 0 && menu->seciliPanelIndexi < pages->transform().childCount()) {
            // The page chosen before is put away ahead of showing EquipmentPanel. If the two are
            // the same object, the reverse order would leave it hidden.
            engine::Object* page = pages->transform().GetChild(menu->seciliPanelIndexi)->gameObject();
            page->transform().SetLocalPosition(cokUzakKonum);
            page->SetActive(false);
        }
        menu->seciliPanelIndexi = 2;
    }
    if (engine::Object* panel = EquipmentPanel.Get()) {
        panel->transform().SetLocalPosition(engine::Vector3(0.f));
        panel->SetActive(true);
    }
    // The open flags of the other pages are cleared even when none of them was closed above, so
    // that only this page counts as open.
    if (stats) ClearPageFlag(*stats);
    if (spells) spells->skillSecmeEkraniAcikMi = false;
    if (achievements) ClearAchievementsFlag(*achievements);
    ShowSubPanel(0, true);
    RefreshGold();
    // Sub-panel 0 holds the weapons, so their labels are filled to match it.
    AyarlaEquipmentPanellerini(Weapons, kKindInfo[0].prefix);
    equipmentEkraniAcikMi = true;
    SetTouchAxes(false);
}

void EK::BtnBirSonrakiEquipmentPanel_OnClick() {
    PlayButtonSound();
    ShowSubPanel(indexAcikOlanEquipmentPanel, false);
    // The remainder wraps the last kind to the first: (7 + 1) % 8 is 0. The old sub-panel must be
    // hidden before the index moves, since the index is the only record of which one is open.
    indexAcikOlanEquipmentPanel = (indexAcikOlanEquipmentPanel + 1) % kKinds;
    ShowSubPanel(indexAcikOlanEquipmentPanel, true);
    AyarlaEquipmentPanellerini(EntriesOf(indexAcikOlanEquipmentPanel),
                               kKindInfo[static_cast<size_t>(indexAcikOlanEquipmentPanel)].prefix);
    AyarlaItemCercevesi(indexAcikOlanEquipmentPanel);
}

void EK::BtnBirOncekiEquipmentPanel_OnClick() {
    engine::Log::Info("BtnBirOncekiEquipmentPanel_OnClick çalışıyor");
    PlayButtonSound();
    ShowSubPanel(indexAcikOlanEquipmentPanel, false);
    // Adding kKinds before subtracting keeps the value from going negative: (0 + 8 - 1) % 8 is 7,
    // while -1 % 8 would be -1 in C++ and no valid kind.
    indexAcikOlanEquipmentPanel = (indexAcikOlanEquipmentPanel + kKinds - 1) % kKinds;
    ShowSubPanel(indexAcikOlanEquipmentPanel, true);
    AyarlaEquipmentPanellerini(EntriesOf(indexAcikOlanEquipmentPanel),
                               kKindInfo[static_cast<size_t>(indexAcikOlanEquipmentPanel)].prefix);
    AyarlaItemCercevesi(indexAcikOlanEquipmentPanel);
}

// ---- buying and selecting ----

void EK::Select(int kind, int index) {
    // Records the choice and saves it at once. The worn model is not changed here; that waits
    // until the page is left.
    if (kind < 0 || kind >= kKinds) return;
    Selection(kind) = index;
    engine::ProgressStore::SetInt(kKindInfo[static_cast<size_t>(kind)].selectionKey, index);
    engine::ProgressStore::Save();
}

void EK::TapEntry(int kind, int entryIndex) {
    const auto& entries = EntriesOf(kind);
    if (entryIndex >= 0 && entryIndex < static_cast<int>(entries.size()))
        TapEntry(entries[static_cast<size_t>(entryIndex)].Get());
}

void EK::TapEntry(EquipmentVorn* entry) {
    // Nothing can be tapped while the question is open, so the entry being bought cannot be
    // swapped under it. After that there are three outcomes: an owned entry is selected, one that
    // costs too much raises the notice, and any other opens the question. With 300 gold, a price
    // of 500 gives the notice and a price of 300 gives the question.
    if (yesNoPanelAcikMi || !entry) return;
    PlayButtonSound();
    if (entry->satinAlinmisMi) {
        Select(entry->itemTuru, entry->itemIndexi);
        AyarlaItemCercevesi(entry->itemTuru);
        return;
    }
    if (Gold() < entry->fiyat) {
        // A notice already on show is left to run out; tapping again does not extend it.
        if (!yetersizAltinTextGosteriliyorMu) SetNotice(true);
        return;
    }
    // Remembered for the yes button, which has no argument of its own. No gold is taken yet.
    SatinAlinmakUzereOlanItem = entry;
    if (engine::Object* panel = YesNoPanel.Get()) panel->SetActive(true);
    if (engine::Text* price = ItemFiyatiYesNoPanelText.Get())
        price->text = "(" + std::to_string(entry->fiyat) + " " + VyLocalization::Get("Altin") + ")";
    SetNotice(false);
    yesNoPanelAcikMi = true;
}

void EK::SatinAlYesButton_OnClick() {
    PlayButtonSound();
    EquipmentVorn* entry = SatinAlinmakUzereOlanItem.Get();
    engine::Object* player = Oyuncu.Get();
    OyuncuUI* stats = player ? player->GetComponent<OyuncuUI>() : nullptr;
    // The gold is checked again: it may have changed while the question was open.
    if (entry && stats && stats->SkorInt >= entry->fiyat) {
        // Ownership and the reduced gold are both written before the one Save, so a stored
        // purchase goes together with its payment. A price equal to the gold is accepted: 500 for
        // 500 leaves 0.
        entry->satinAlinmisMi = true;
        engine::ProgressStore::SetBool(entry->keyStore, true);
        stats->SkorInt -= entry->fiyat;
        engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
        engine::ProgressStore::Save();
        RefreshGold();
        if (engine::Text* label = entry->SatinAlKusanText.Get()) label->text = VyLocalization::Get("Kusan");
        // A bought piece is selected straight away, and the frame below then moves to it.
        if (entry->itemTuru >= 0 && entry->itemTuru < kKinds) Select(entry->itemTuru, entry->itemIndexi);
        AyarlaItemCercevesi(indexAcikOlanEquipmentPanel);
    } else if (entry) {
        SetNotice(true);
    }
    // The pending entry is forgotten whether or not the purchase went through, and the question
    // closes either way.
    SatinAlinmakUzereOlanItem.Reset();
    yesNoPanelAcikMiFalseOlmakUzereMi = true;
    if (engine::Object* panel = YesNoPanel.Get()) panel->SetActive(false);
}

void EK::SatinAlNoButton_OnClick() {
    PlayButtonSound();
    // Refusing changes neither gold nor ownership; it only drops the pending entry and closes the
    // question.
    SatinAlinmakUzereOlanItem.Reset();
    yesNoPanelAcikMiFalseOlmakUzereMi = true;
    if (engine::Object* panel = YesNoPanel.Get()) panel->SetActive(false);
}

// ---- leaving ----

void EK::GecEquipmentPaneldenGamePanele() { SetTouchAxes(true); }

void EK::GecisYapEquipmentPanelden() {
    // Leaving with the question or the notice still open counts as a refusal. The touch axes and
    // the time scale are not restored here; GecEquipmentPaneldenGamePanele gives the axes back.
    SetNotice(false);
    if (engine::Object* panel = YesNoPanel.Get()) panel->SetActive(false);
    SatinAlinmakUzereOlanItem.Reset();
    yesNoPanelAcikMiFalseOlmakUzereMi = true;

    // Sub-panel 0 is made active and the one last open is hidden, so the page is ready to open on
    // the weapons again. The test keeps sub-panel 0 from being hidden right after it was shown.
    ShowSubPanel(0, true);
    if (indexAcikOlanEquipmentPanel != 0) ShowSubPanel(indexAcikOlanEquipmentPanel, false);
    if (engine::Object* panel = EquipmentPanel.Get()) {
        panel->transform().SetPosition(cokUzakKonum);
        panel->SetActive(false);
    }
    equipmentEkraniAcikMi = false;
    if (engine::Text* label = AltinMiktariText.Get())
        if (engine::Transform* display = label->transform().parent()) display->gameObject()->SetActive(false);

    for (int kind = 0; kind < kKinds; ++kind) {
        // The weapon and the boots keep showing when nothing is chosen for them.
        if ((kind == kWeapon || kind == kBoots) && Selection(kind) == -1) continue;
        // The old model has to go before WearKind runs, which only drops the reference. A kind now
        // set to -1 ends up bare, because the next loop skips it.
        DestroyWorn(kind);
    }
    // Every chosen kind is created anew, even if its selection did not change. If the head went
    // from 2 to 4, its old model is gone by now and template 4 is put on.
    for (int kind = 0; kind < kKinds; ++kind)
        if (Selection(kind) != -1) WearKind(kind);
}
