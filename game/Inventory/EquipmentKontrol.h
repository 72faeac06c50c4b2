#pragma once
// The appearance shop: a page of the general menu with eight sub-panels, one per kind of worn look
// (weapon, chest, pants, boots, belt, shoulders, head, gloves). An entry is bought once for gold
// after a yes/no confirmation and can then be selected; the selection of each kind is stored, and
// the selected looks are put on the avatar when the scene starts and whenever the player leaves
// the shop. Skinned looks are stitched onto the avatar, rigid ones hang on the bone of their kind
// and index. The looks are purely visual.
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Inventory/Stitcher.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine
class EquipmentVorn;
class GenelMenuManager;

class EquipmentKontrol : public engine::Component {
    ENGINE_COMPONENT(EquipmentKontrol)
public:
    static constexpr int kKinds = 8;
    // Per kind: the label prefix of its entries, the store key of its selection and its default.
    struct KindInfo {
        const char* prefix;
        const char* selectionKey;
        int defaultSelection;
    };
    static const std::array<KindInfo, kKinds> kKindInfo;

    engine::Ref<engine::Object> Oyuncu;
    engine::Ref<::GenelMenuManager> GenelMenuManager;
    engine::Ref<engine::Object> EquipmentPanel;  // children 0 to 7: the sub-panels
    engine::Ref<engine::Object> GamePanel;
    engine::Ref<engine::Object> YesNoPanel;
    engine::Ref<engine::Text> AltinMiktariText;
    engine::Ref<engine::Object> YetersizAltinText;
    engine::Ref<engine::Text> ItemFiyatiYesNoPanelText;
    engine::Ref<engine::Object> KusanilanItemCercevesi;

    // Per kind, by template index: the frame's position over the entry, the entries, the wearable
    // templates and the avatar bone each template hangs on.
    std::vector<engine::Vector3> CerceveKonumlariWeapons, CerceveKonumlariChests, CerceveKonumlariPants,
        CerceveKonumlariBoots, CerceveKonumlariBelts, CerceveKonumlariShoulders, CerceveKonumlariHeads,
        CerceveKonumlariGloves;
    std::vector<engine::Ref<EquipmentVorn>> Weapons, Chests, Pants, Boots, Belts, Shoulders, Heads, Gloves;
    std::vector<engine::Template> WeaponSablonlari, ChestSablonlari, PantSablonlari, BootSablonlari, BeltSablonlari,
        ShoulderSablonlari, HeadSablonlari, GloveSablonlari;
    std::vector<engine::Ref<engine::Object>> WeaponRootBones, ChestRootBones, PantRootBones, BootRootBones,
        BeltRootBones, ShoulderRootBones, HeadRootBones, GloveRootBones;
    // The paired pieces (the second glove or boot) of four kinds, by pair index.
    std::vector<engine::Ref<engine::Object>> PantEslerRootBoneleri, BootEslerRootBoneleri, GloveEslerRootBoneleri,
        ShoulderEslerRootBoneleri;
    std::vector<engine::Vector3> PantEslerPosition, PantEslerRotation, PantEslerScale;
    std::vector<engine::Vector3> BootEslerPosition, BootEslerRotation, BootEslerScale;
    std::vector<engine::Vector3> GloveEslerPosition, GloveEslerRotation, GloveEslerScale;
    std::vector<engine::Vector3> ShoulderEslerPosition, ShoulderEslerRotation, ShoulderEslerScale;
    engine::Ref<engine::Object> kusanilmisWeapon, kusanilmisChest, kusanilmisPant, kusanilmisBoot, kusanilmisBelt,
        kusanilmisShoulder, kusanilmisHead, kusanilmisGlove;
    std::vector<engine::AudioClipPtr> sfxButton;

    bool equipmentEkraniAcikMi = false;
    bool yesNoPanelAcikMi = false;
    bool yesNoPanelAcikMiFalseOlmakUzereMi = false;
    engine::Ref<EquipmentVorn> SatinAlinmakUzereOlanItem;
    int indexAcikOlanEquipmentPanel = 0;
    float sayacYetersizAltin = 0.f;
    bool yetersizAltinTextGosteriliyorMu = false;
    int indexKusanilmisSilah = -1, indexKusanilmisChest = -1, indexKusanilmisPant = -1, indexKusanilmisBoot = -1,
        indexKusanilmisBelt = -1, indexKusanilmisShoulder = -1, indexKusanilmisHead = -1, indexKusanilmisGlove = -1;
    engine::Vector3 cokUzakKonum{0.f, 4000.f, 0.f};
    engine::Ref<engine::Object> avatar;
    Stitcher stitcher;

    // Per kind, the members above.
    std::vector<engine::Vector3>& FramePositions(int kind);
    std::vector<engine::Ref<EquipmentVorn>>& EntriesOf(int kind);
    std::vector<engine::Template>& TemplatesOf(int kind);
    const std::vector<engine::Ref<engine::Object>>* RootBonesOf(int kind) const;
    engine::Ref<engine::Object>& Worn(int kind);
    int& Selection(int kind);

    void Yukle();
    engine::Object* Wear(const engine::Template& clothing, engine::Object* wornClothing);
    engine::Object* RemoveWorn(engine::Object* wornClothing);
    engine::Transform* GetRootBone(engine::Object* item) const;
    void AyarlaItemCercevesi(int itemTuru);
    void AyarlaEquipmentPanellerini(const std::vector<engine::Ref<EquipmentVorn>>& equipmentItemArray,
                                    const std::string& equipmentTuru);

    void BtnEquipmentPanel_OnClick();
    void BtnBirOncekiEquipmentPanel_OnClick();
    void BtnBirSonrakiEquipmentPanel_OnClick();
    // The entry buttons of each kind; their content binding passes the entry's index in its kind.
    void SatinAlSilah(EquipmentVorn* equipmentVorn) { TapEntry(equipmentVorn); }
    void SatinAlSilah(int entryIndex) { TapEntry(0, entryIndex); }
    void SatinAlChest(EquipmentVorn* equipmentVorn) { TapEntry(equipmentVorn); }
    void SatinAlChest(int entryIndex) { TapEntry(1, entryIndex); }
    void SatinAlPant(EquipmentVorn* equipmentVorn) { TapEntry(equipmentVorn); }
    void SatinAlPant(int entryIndex) { TapEntry(2, entryIndex); }
    void SatinAlBoot(EquipmentVorn* equipmentVorn) { TapEntry(equipmentVorn); }
    void SatinAlBoot(int entryIndex) { TapEntry(3, entryIndex); }
    void SatinAlBelt(EquipmentVorn* equipmentVorn) { TapEntry(equipmentVorn); }
    void SatinAlBelt(int entryIndex) { TapEntry(4, entryIndex); }
    void SatinAlShoulder(EquipmentVorn* equipmentVorn) { TapEntry(equipmentVorn); }
    void SatinAlShoulder(int entryIndex) { TapEntry(5, entryIndex); }
    void SatinAlHead(EquipmentVorn* equipmentVorn) { TapEntry(equipmentVorn); }
    void SatinAlHead(int entryIndex) { TapEntry(6, entryIndex); }
    void SatinAlGlove(EquipmentVorn* equipmentVorn) { TapEntry(equipmentVorn); }
    void SatinAlGlove(int entryIndex) { TapEntry(7, entryIndex); }
    void SatinAlYesButton_OnClick();
    void SatinAlNoButton_OnClick();
    void GecEquipmentPaneldenGamePanele();
    void GecisYapEquipmentPanelden();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void TapEntry(EquipmentVorn* entry);
    void TapEntry(int kind, int entryIndex);
    void Select(int kind, int index);
    void PlayButtonSound();
    void ShowSubPanel(int index, bool shown);
    void RefreshGold();
    void SetNotice(bool shown);
    void WearKind(int kind);
    void DestroyWorn(int kind);
    int Gold() const;

    engine::Ref<engine::AudioSource> _audio;
};
