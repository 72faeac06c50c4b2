// The equipment half of the inventory: wearing and taking off, the totals of the worn items, and
// the stat panel that writes the player's maxima and regeneration.
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/Inventory/Equipment.h"
#include "game/Inventory/EquipmentItemSlot.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/SkinnedMeshChanger.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/spells/StatEkraniKontrol.h"

namespace {

// Without a talent manager the bonus is 0, so the totals can still be worked out.
float Talent(StatType stat) {
    const TalentManager* talents = TalentManager::Instance.Get();
    return talents ? talents->GetTotalStatBonus(stat) : 0.f;
}

const StatEkraniKontrol* StatScreen() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->statEkraniKontrol.Get() : nullptr;
}

// Takes a pointer to one of the level fields, so a single function serves all of them. A missing
// stat screen counts as level 1, which adds no growth in UpdateStatTexts.
int Level(int StatEkraniKontrol::*level) {
    const StatEkraniKontrol* stats = StatScreen();
    return stats ? stats->*level : 1;
}

// Chooses between the mesh renderer and armour paths of SkinnedMeshChanger. PutOnCharacter and
// TakeOffCharacter both ask it, so an item is taken off by the same path that put it on. A missing
// definition or an unreadable template counts as armour.
bool IsRigid(const ItemInfoPtr& definition) {
    Equipment::Authored authored;
    return definition && definition->equipment.valid() && Equipment::FromTemplate(definition->equipment, authored) &&
           authored.isMeshRenderer;
}

void PlayClick() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}

}  // namespace

// ---- the character model ----

void Inventory::PutOnCharacter(const ItemInfoPtr& definition) {
    SkinnedMeshChanger* changer = _skinnedMeshChanger.Get();
    if (!changer || !definition || !definition->equipment.valid()) return;
    // The item is worn in the inventory whatever happens to its model: a missing body part or
    // attachment only costs the look, never the item.
    try {
        if (IsRigid(definition))
            changer->EquipMeshRendererEquipment(definition);
        else
            changer->EquipArmor(definition);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[Inventory] Equipment visual equip failed: ") + e.what());
    }
}

// The model piece is removed by slot; the definition serves to pick the path and to name the item
// in the log. It may be null, which takes the armour path and logs an empty name.
void Inventory::TakeOffCharacter(const ItemInfoPtr& definition, SlotType slot) {
    SkinnedMeshChanger* changer = _skinnedMeshChanger.Get();
    if (!changer) return;
    // As in PutOnCharacter, a failure of the model is logged and goes no further, so the caller
    // still finishes moving the item and saving.
    try {
        if (IsRigid(definition))
            changer->UnequipMeshRendererEquipment(slot);
        else
            changer->UnequipArmor(slot);
    } catch (const std::exception& e) {
        engine::Log::Warning(fmt::format("[Inventory] Equipment visual unequip failed: {}. Item: {}", e.what(),
                                         definition ? definition->name : std::string()));
    }
}

// The equipped array is indexed by the numeric value of the slot type. None and values past the
// end give null, so a caller may ask before the array has been sized.
ItemInfoPtr Inventory::WornItem(SlotType type) const {
    const auto index = static_cast<size_t>(type);
    if (type == SlotType::None || index >= equippedItems.size()) return nullptr;
    return equippedItems[index];
}

// Returns the first live slot of the type, or null when there is none; with two slots of one type
// the later one would not be reached.
EquipmentItemSlot* Inventory::FindEquipmentSlot(SlotType type) const {
    for (const auto& ref : equipmentItemSlots)
        if (EquipmentItemSlot* slot = ref.Get(); slot && slot->equipmentSlotType == type) return slot;
    return nullptr;
}

// Rebuilds the widgets and the character model from equippedItems, which must already be filled
// and hold kEquipmentSlotCount entries. It neither changes that array nor saves. A worn item
// without a matching slot widget still appears on the model and counts in the totals.
void Inventory::WearLoadedItems() {
    for (int i = 0; i < ItemInfo::kEquipmentSlotCount; ++i) {
        const ItemInfoPtr& worn = equippedItems[static_cast<size_t>(i)];
        if (!worn) continue;
        if (EquipmentItemSlot* slot = FindEquipmentSlot(static_cast<SlotType>(i)))
            if (InventoryItem* widget = CreateItemWidget(worn, true)) slot->EquipItem(widget);
        PutOnCharacter(worn);
    }
    UpdateStatTexts();
    // The talent bonuses come back on top of the new totals.
    if (TalentManager* talents = TalentManager::Instance.Get()) talents->ApplyTalentBonuses();
}

// ---- wearing ----

void Inventory::EquipItem(InventoryItem* item) {
    if (!item || !item->ItemInfo) return;
    // The definition is held in a local copy, so the steps below do not depend on the clicked
    // widget. Unlike EquipItemViaDragDrop, this function does not empty the inventory slot the
    // item came from.
    const ItemInfoPtr definition = item->ItemInfo;
    const SlotType type = definition->equipmentSlotType;
    // An item of slot type None fits no slot: it stays where it is.
    EquipmentItemSlot* target = type == SlotType::None ? nullptr : FindEquipmentSlot(type);
    if (!target) return;
    // A one-shot callback that runs once a slot has been found but before anything is worn. It is
    // moved out and cleared before the call, so a callback that registers a successor does not
    // have it wiped afterwards.
    if (onItemEquipped) {
        auto callback = std::move(onItemEquipped);
        onItemEquipped = nullptr;
        callback();
    }
    EnsureArrays();
    const size_t index = static_cast<size_t>(type);
    if (index < equippedItems.size() && equippedItems[index]) {
        // The previous item is copied out before its widget is removed and its array entry
        // overwritten; it then goes back to the inventory as a single piece.
        const ItemInfoPtr old = equippedItems[index];
        target->RemoveEquippedItem();
        AddItemToInventory(old, false, 1);
    }
    if (InventoryItem* widget = CreateItemWidget(definition, true)) target->EquipItem(widget);
    PutOnCharacter(definition);
    if (index < equippedItems.size()) equippedItems[index] = definition;
    SaveEquippedItems();
    SaveInventory();
    // Comes after the array has been changed, because the totals are summed from equippedItems.
    UpdateStatTexts();
}

// Moves the item from its inventory slot to the equipment slot of its type, sending back whatever
// was worn there. The target is looked up before anything is changed, so a failed lookup costs
// nothing but the widget's trip home.
void Inventory::EquipItemViaDragDrop(InventoryItem* inventoryItem) {
    if (!inventoryItem || !inventoryItem->ItemInfo) return;
    InventoryItemSlot* from = inventoryItem->inventoryItemSlot.Get();
    // A widget without an inventory slot cannot be worn this way, since there would be no entry to
    // clear.
    if (!from) return;
    const ItemInfoPtr definition = inventoryItem->ItemInfo;
    const SlotType type = definition->equipmentSlotType;
    EquipmentItemSlot* target = FindEquipmentSlot(type);
    if (!target) {
        engine::Log::Warning("[Inventory] Warning: Uygun equipment slotu bulunamadı!");
        if (engine::Object* back = inventoryItem->originalParent.Get()) {
            inventoryItem->transform().SetParent(&back->transform(), false);
            inventoryItem->transform().SetLocalPosition(engine::Vector3(0.f));
            inventoryItem->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        }
        return;
    }
    EnsureArrays();
    const int fromIndex = from->itemSlotIndex;
    // The source slot and its entry are emptied before the replaced item is returned. In a full
    // inventory this is the place that makes room for it.
    from->RemoveItem();
    SetSlotEntry(fromIndex, nullptr, 1);
    const size_t index = static_cast<size_t>(type);
    if (equippedItems[index]) {
        const ItemInfoPtr old = equippedItems[index];
        target->RemoveEquippedItem();
        AddItemToInventory(old, false, 1);
    }
    // The dragged widget is not reused: the equipment slot gets a new one, created as equipped.
    if (InventoryItem* widget = CreateItemWidget(definition, true)) target->EquipItem(widget);
    PutOnCharacter(definition);
    equippedItems[index] = definition;
    SaveEquippedItems();
    SaveInventory();
    UpdateStatTexts();
    PlayClick();
}

void Inventory::UnequipItem(InventoryItem* item) {
    if (!item || !item->ItemInfo) return;
    // The slot is found through the direct parent, so this works while the widget sits in its
    // equipment slot and not during a drag, when it hangs under the drag parent.
    // UnequipItemViaDragDrop handles that case.
    engine::Transform* parent = item->transform().parent();
    EquipmentItemSlot* slot = parent ? parent->gameObject()->GetComponent<EquipmentItemSlot>() : nullptr;
    if (!slot) return;
    const ItemInfoPtr definition = item->ItemInfo;
    // The type comes from the slot and not from the item, so the entry cleared below is the one
    // this slot stands for.
    const SlotType type = slot->equipmentSlotType;
    slot->RemoveEquippedItem();
    EnsureArrays();
    // Cleared before UpdateStatTexts runs, or the item's bonuses would still be counted after it
    // has been taken off.
    equippedItems[static_cast<size_t>(type)] = nullptr;
    if (definition->equipment.valid()) TakeOffCharacter(definition, type);
    AddItemToInventory(definition, true, 1);
    SaveEquippedItems();
    UpdateStatTexts();
}

// Expects the target slot to be empty, because its entry is overwritten without a check.
// DropOnInventorySlot tests this first, and DropOnTabButton passes an index it has just found
// free.
void Inventory::UnequipItemViaDragDrop(InventoryItem* equippedItem, int targetSlotIndex) {
    if (!equippedItem || !equippedItem->ItemInfo) return;
    const ItemInfoPtr definition = equippedItem->ItemInfo;
    // During a drag the widget is usually no longer under its equipment slot, so the parent
    // recorded at the start of the drag serves as the second source.
    EquipmentItemSlot* slot = equippedItem->GetComponentInParent<EquipmentItemSlot>(true);
    if (!slot)
        if (engine::Object* back = equippedItem->originalParent.Get()) slot = back->GetComponent<EquipmentItemSlot>();
    // If no slot was found either way, the item's own type decides which entry is cleared.
    const SlotType type = slot ? slot->equipmentSlotType : definition->equipmentSlotType;
    // With a slot, the slot removes the widget; without one nothing else would, so it is destroyed
    // here. Either way the code below works from the definition copied above and a new widget.
    if (slot)
        slot->RemoveEquippedItem();
    else
        engine::Destroy(equippedItem->gameObject());
    EnsureArrays();
    equippedItems[static_cast<size_t>(type)] = nullptr;
    TakeOffCharacter(definition, type);
    SetSlotEntry(targetSlotIndex, definition, 1);
    if (InventoryItemSlot* target = GetInventoryItemSlot(targetSlotIndex))
        if (InventoryItem* widget = CreateItemWidget(definition, false)) target->AddItem(widget, 1);
    SaveEquippedItems();
    SaveInventory();
    UpdateStatTexts();
    PlayClick();
}

// ---- totals ----

float Inventory::SumWorn(float (*field)(const ItemInfo&)) const {
    float total = 0.f;
    for (const ItemInfoPtr& worn : equippedItems)
        if (worn) total += field(*worn);
    return total;
}

// This getter and the ones after it sum afresh on each call, with no cached total to refresh after
// a change of equipment. Whole-number bonuses are cast to float to fit SumWorn.
float Inventory::GetBonusDamageFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return static_cast<float>(i.damageBonus); });
}
float Inventory::GetBonusDefenseFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return static_cast<float>(i.defenseBonus); });
}
float Inventory::GetBonusHealthFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return static_cast<float>(i.healthBonus); });
}
float Inventory::GetBonusManaFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return static_cast<float>(i.manaBonus); });
}
float Inventory::GetBonusStaminaFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return static_cast<float>(i.staminaBonus); });
}
float Inventory::GetBonusHealthRegenerationFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return i.healthRegenerationBonus; });
}
float Inventory::GetBonusManaRegenerationFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return i.manaRegenerationBonus; });
}
float Inventory::GetBonusStaminaRegenerationFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return i.staminaRegenerationBonus; });
}
float Inventory::GetBonusMovementSpeedFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return i.movementSpeedBonus; });
}
float Inventory::GetBonusAbilityDamageFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return i.abilityDamageBonus; });
}
float Inventory::GetBonusCriticalChanceFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return i.criticalChanceBonus; });
}
float Inventory::GetBonusCriticalDamageFromEquipments() const {
    return SumWorn([](const ItemInfo& i) { return i.criticalDamageBonus; });
}

float Inventory::GetTotalAttackDamage() const {
    const StatEkraniKontrol* stats = StatScreen();
    // Level 1 gives the base of 10 and each further level adds 0.5: level 5 gives 10 + 0.5 * 4 =
    // 12, before talents and equipment.
    const float base = stats ? 10.f + 0.5f * static_cast<float>(stats->saldiriHasariLeveli - 1) : 10.f;
    return Talent(StatType::AttackDamage) + base + GetBonusDamageFromEquipments();
}

float Inventory::GetTotalDefense() const {
    const StatEkraniKontrol* stats = StatScreen();
    // Starts from 0 at level 1: level 7 gives 0.5 * 6 = 3. A missing stat screen gives the same 0.
    const float base = stats ? 0.5f * static_cast<float>(stats->savunmaLeveli - 1) : 0.f;
    return Talent(StatType::Defense) + base + GetBonusDefenseFromEquipments();
}

float Inventory::GetTotalMovementSpeedMultiplier() const {
    // The bonuses are percentages: 10 from talents and 15 from equipment give 1 + 25 / 100 = 1.25.
    // UpdateStatTexts shows the bare percentage and not this factor.
    return 1.f + (Talent(StatType::MovementSpeed) + GetBonusMovementSpeedFromEquipments()) / 100.f;
}

// ---- the stat panel ----

std::array<engine::Text*, 12> Inventory::StatTexts() const {
    // The order is a contract with UpdateStatTexts: values, shown and lastShownValues_ use the
    // same twelve positions, so a new or moved text has to change in all of them. Entries may be
    // null.
    return {healthAmountText.Get(),         damageAmountText.Get(),        defenseAmountText.Get(),
            manaAmountText.Get(),           staminaAmountText.Get(),       healthRegenAmountText.Get(),
            manaRegenAmountText.Get(),      staminaRegenAmountText.Get(),  criticalChanceAmountText.Get(),
            criticalDamageAmountText.Get(), movementSpeedAmountText.Get(), abilityDamageAmountText.Get()};
}

// Stops the running flashes and puts back the recorded colours. Without the second step a text
// stopped halfway would stay green or red.
void Inventory::ResetStatAnimations() {
    for (auto& [text, sequence] : activeSequences) sequence.Kill();
    activeSequences.clear();
    for (engine::Text* text : StatTexts())
        if (auto it = originalTextColors.find(text); text && it != originalTextColors.end()) text->color = it->second;
}

void Inventory::AnimateStatTextColor(engine::Text* text, float newValue, float oldValue) {
    if (!text) return;
    // The tolerance grows with the values: around 100, a difference of up to about 0.0001 is
    // treated as rounding and does not flash. Two zeros also count as equal, as 0 <= 0 holds.
    if (std::fabs(newValue - oldValue) <= 1e-6f * std::max(std::fabs(newValue), std::fabs(oldValue))) return;
    // The colour is recorded once, at the first flash, so a later call cannot take a flash colour
    // for the original. A colour with all four parts at 0 is replaced, or the text would fade back
    // to invisible.
    if (!originalTextColors.count(text)) {
        const engine::Color c = text->color;
        originalTextColors[text] = (c.r == 0.f && c.g == 0.f && c.b == 0.f && c.a == 0.f) ? engine::Color(1.f) : c;
    }
    if (auto it = activeSequences.find(text); it != activeSequences.end()) it->second.Kill();
    engine::Tweens::PunchScale(text->transform(), engine::Vector3(0.3f), 0.4f, 10, 1.f).SetUpdate(true);
    const engine::Color base = originalTextColors[text];
    // Green marks a rise and red a fall.
    const engine::Color flash =
        newValue > oldValue ? engine::Color(0.f, 1.f, 0.f, 1.f) : engine::Color(1.f, 0.f, 0.f, 1.f);
    engine::Sequence sequence = engine::Tweens::NewSequence();
    // Fades to the flash colour in 0.3, holds for 1.5 and returns in 0.5, so a full run lasts 2.3.
    // On completion the sequence drops its own entry from activeSequences; the link ties it to
    // this game object, because that callback uses this.
    sequence.Append(engine::UiTweens::Color(*text, flash, 0.3f).SetEase(engine::Ease::OutQuad))
        .AppendInterval(1.5f)
        .Append(engine::UiTweens::Color(*text, base, 0.5f).SetEase(engine::Ease::InOutQuad))
        .OnComplete([this, text] { activeSequences.erase(text); })
        .SetUpdate(true)
        .SetLink(gameObject());
    activeSequences[text] = sequence;
}

// Works out the maxima, regeneration and other totals from talents, equipment and levels, shows
// them, then writes the maxima and regeneration to the player record. Call it after equippedItems
// has changed. The old flashes are reset first so that new ones start from the original colours.
void Inventory::UpdateStatTexts() {
    ResetStatAnimations();
    const float tHealth = Talent(StatType::MaxHealth), tMana = Talent(StatType::MaxMana),
                tStamina = Talent(StatType::MaxStamina), tHealthRegen = Talent(StatType::HealthRegeneration),
                tManaRegen = Talent(StatType::ManaRegeneration), tStaminaRegen = Talent(StatType::StaminaRegeneration),
                tSpeed = Talent(StatType::MovementSpeed);
    // Levels count from 1, so the growth factor is the level less one and level 1 adds nothing.
    auto lv = [](int StatEkraniKontrol::*level) { return static_cast<float>(Level(level) - 1); };
    // For example, 10 from talents, 25 from equipment and level 6 give 10 + 25 + 100 + 2 * 5 =
    // 145.
    const float maxHealth = tHealth + GetBonusHealthFromEquipments() + 100.f + 2.f * lv(&StatEkraniKontrol::canLeveli);
    const float maxMana = tMana + GetBonusManaFromEquipments() + 100.f + 2.f * lv(&StatEkraniKontrol::manaLeveli);
    // Stamina grows by 10 a level where health and mana grow by 2: level 4 alone gives 100 + 30 =
    // 130.
    const float maxStamina =
        tStamina + GetBonusStaminaFromEquipments() + 100.f + 10.f * lv(&StatEkraniKontrol::staminaLeveli);
    const float healthRegen = tHealthRegen + GetBonusHealthRegenerationFromEquipments() + 0.5f +
                              0.05f * lv(&StatEkraniKontrol::canYenilenmeLeveli);
    const float manaRegen = tManaRegen + GetBonusManaRegenerationFromEquipments() + 1.f +
                            0.05f * lv(&StatEkraniKontrol::manaYenilenmeLeveli);
    // Level 3 without bonuses gives 5 + 0.5 * 2 = 6; the health and mana rates above grow by 0.05
    // a level.
    const float staminaRegen = tStaminaRegen + GetBonusStaminaRegenerationFromEquipments() + 5.f +
                               0.5f * lv(&StatEkraniKontrol::staminaYenilenmeLeveli);
    engine::Object* player = Player();
    OyuncuMekanikleriUI* mechanics = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr;
    // Without the player's component the panel falls back to a 5% chance and a multiplier of 1.5,
    // shown as 150%.
    const float critChance = mechanics ? mechanics->GetTotalCriticalChance() : 5.f;
    const float critDamage = (mechanics ? mechanics->GetTotalCriticalDamageMultiplier() : 1.5f) * 100.f;
    const float speed = tSpeed + GetBonusMovementSpeedFromEquipments();
    const float ability = GetBonusAbilityDamageFromEquipments();

    auto general = [](float v) { return fmt::format("{}", v); };
    auto two = [](float v) { return fmt::format("{:.2f}", v); };
    // Raw numbers for comparing with the previous call, kept apart from the formatted strings so
    // that a change lost in rounding still flashes.
    const std::array<float, 12> values{
        maxHealth, GetTotalAttackDamage(), GetTotalDefense(), maxMana,    maxStamina, healthRegen,
        manaRegen, staminaRegen,           critChance,        critDamage, speed,      ability};
    // Speed carries an explicit sign: 12 becomes +12% and -5 becomes -5%, the minus coming from
    // the number itself. Zero has its own case because it is neither above nor below 0 and would
    // lose its plus.
    const std::array<std::string, 12> shown{
        general(maxHealth),
        general(values[1]),
        general(values[2]),
        general(maxMana),
        general(maxStamina),
        two(healthRegen),
        two(manaRegen),
        two(staminaRegen),
        fmt::format("{:.1f}%", critChance),
        fmt::format("{:.0f}%", critDamage),
        speed == 0.f ? std::string("+0%") : fmt::format("{}{:.0f}%", speed > 0.f ? "+" : "", speed),
        fmt::format("+{:.0f}%", ability)};
    const std::array<engine::Text*, 12> texts = StatTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i]) texts[i]->text = shown[i];
        // A null text is skipped inside AnimateStatTextColor, but its value is still remembered,
        // so the next comparison is with the latest total.
        AnimateStatTextColor(texts[i], values[i], lastShownValues_[i]);
        lastShownValues_[i] = values[i];
    }

    OyuncuUI* record = Record();
    // Without a player record the panel has been updated, but there are no maxima to write.
    if (!record) return;
    // The old maxima must be read before they are overwritten, since the rescaling below needs
    // them.
    const float oldHealth = record->OyuncuAzamiCani, oldMana = record->OyuncuAzamiManasi,
                oldStamina = record->OyuncuAzamiStaminasi;
    record->OyuncuAzamiCani = maxHealth;
    record->OyuncuAzamiManasi = maxMana;
    record->OyuncuAzamiStaminasi = maxStamina;
    record->canYenilemeKatsayisi = healthRegen;
    record->manaYenilemeKatsayisi = manaRegen;
    record->staminaYenilemeKatsayisi = staminaRegen;
    // Keeps the filled share when the maximum changes: 80 of 100 becomes 120 of 150, and 80 of 100
    // again when the item comes off. The share is clamped to 0..1, and an old maximum of 0 or less
    // fills the value completely.
    auto rescale = [](float current, float oldMax, float newMax) {
        return oldMax > 0.f ? newMax * std::clamp(current / oldMax, 0.f, 1.f) : newMax;
    };
    record->OyuncuCani = rescale(record->OyuncuCani, oldHealth, maxHealth);
    record->OyuncuManasi = rescale(record->OyuncuManasi, oldMana, maxMana);
    record->OyuncuStaminasi = rescale(record->OyuncuStaminasi, oldStamina, maxStamina);
}
