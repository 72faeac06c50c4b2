// The magic store's presentation of a grant: icons flying from the pressed button to the HUD's
// counters, their collect sounds on a pool of 2D sources, the gold notice. Everything here runs in
// unscaled time, since the open store holds the time scale at 0.
#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/content/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/progression/BuyuluMarketKontrol.h"
#include "game/progression/DailyRewardUI.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

using BMK = BuyuluMarketKontrol;

namespace {
// Returns the first non-null clip in the order given, so the list is a priority list. The result
// is a reference into the caller's storage, so the pointers must point at clips that outlive its
// use. The static null clip gives the no-match case something to refer to.
const engine::AudioClipPtr& FirstClip(std::initializer_list<const engine::AudioClipPtr*> clips) {
    static const engine::AudioClipPtr none;
    for (const engine::AudioClipPtr* c : clips)
        if (*c) return *c;
    return none;
}
// An index past the end yields a shared null clip, so a short or empty sfxButonlar reads like an
// unassigned clip and FirstClip moves on to its next candidate.
const engine::AudioClipPtr& Element(const std::vector<engine::AudioClipPtr>& clips, size_t i) {
    static const engine::AudioClipPtr none;
    return i < clips.size() ? clips[i] : none;
}
// Tries the paths in order and returns the first that exists as a template. With no match it
// returns a default Template, which callers test with valid().
engine::Template FirstTemplate(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (engine::Content::TemplateExists(p)) return engine::Template{p};
    return {};
}
std::string Quoted(const engine::Template& t) { return t.valid() ? "'" + t.path + "'" : std::string("NULL"); }
engine::Object* ObjectOf(engine::Transform* t) { return t ? t->gameObject() : nullptr; }
// Accepts null. A component counts as running only if it is enabled itself and its whole parent
// chain is active.
bool Runs(engine::Component* c) { return c && c->enabled() && c->gameObject()->activeInHierarchy(); }
}  // namespace

// ---- starting a flight ----

void BMK::RunFlight(engine::Routine routine) {
    // The store hosts its own flight while it is running. Otherwise an active HUD does, so the
    // icons still fly after the store has been switched off. With neither available the routine is
    // dropped and no icon appears.
    if (Runs(this)) {
        StartCoroutine(std::move(routine));
        return;
    }
    ::InterfaceRealm* hud = ::InterfaceRealm::Instance.Get();
    if (hud && hud->gameObject()->activeInHierarchy()) hud->StartCoroutine(std::move(routine));
}

// The amount reaches only the notice; the flight is the same for any sum. The notice goes first
// and needs no coroutine, so it shows even when RunFlight finds no host.
void BMK::TriggerGoldPurchaseEffect(int amount, bool bundle) {
    ShowGoldPurchasedNotice(amount);
    RunFlight(RoutinePlayFlyingGold(bundle));
}
void BMK::TriggerHealthPotionPurchaseEffect(int count, bool bundle) {
    RunFlight(RoutinePlayFlyingPotions(true, count, bundle));
}
void BMK::TriggerManaPotionPurchaseEffect(int count, bool bundle) {
    RunFlight(RoutinePlayFlyingPotions(false, count, bundle));
}
void BMK::TriggerChestPurchaseEffect(ChestRarityType kind) { RunFlight(RoutinePlayFlyingChests(kind)); }

void BMK::ShowGoldPurchasedNotice(int amount) {
    std::string format = VyLocalization::Get("GoldPurchasedNotice");
    // An empty result or the key itself counts as a missing translation, and the English text
    // takes its place. The replacement must keep the {0} slot, which receives the grouped number.
    if (format.empty() || format == "GoldPurchasedNotice") format = "{0} Gold purchased!";
    std::string grouped = engine::Format::Thousands(amount);
    // Forces commas as the group separator whatever Thousands chose, so 13000 arriving as 13.000
    // is shown as 13,000.
    std::replace(grouped.begin(), grouped.end(), '.', ',');
    // Borrows the label of the gold shortage warning, or the gem one if that is unset. With
    // neither, the notice is skipped and the flag and counter below stay untouched.
    engine::Text* label = YetersizAltinText ? YetersizAltinText.Get() : YetersizGemText.Get();
    if (!label) return;
    label->text = engine::Format::Indexed(format, {grouped});
    label->SetEnabled(true);
    label->gameObject()->SetActive(true);
    // The notice shares this flag and counter with the gold warning whose label it borrows. The
    // counter restarts at 0, so a second notice does not inherit the time an earlier one had
    // already used.
    yetersizAltinTextGosteriliyorMu = true;
    sayacYetersizAltin = 0.f;
    engine::Transform& t = label->transform();
    // A second purchase within 0.3 seconds would otherwise start its punch from a half-swollen
    // label. Killing the running tween and setting the scale back to 1 gives each punch the same
    // base.
    engine::Tweens::Kill(&t);
    t.SetLocalScale(engine::Vector3(1.f));
    engine::Tweens::PunchScale(t, engine::Vector3(0.2f), 0.3f, 8, 0.5f).SetUpdate(true);
}

// ---- lookups ----

engine::Transform* BMK::GetFlyingGoldTargetTransform() const {
    // The assigned object wins, then the HUD's SkorText, then the store's own total. Null is a
    // valid answer: the flights then aim at a fixed screen point. Potions use this target too, and
    // chests do when they have none of their own.
    if (engine::Object* t = FlyingGoldTargetTransform.Get()) return &t->transform();
    if (::InterfaceRealm* hud = ::InterfaceRealm::Instance.Get())
        if (engine::Text* gold = hud->SkorText.Get()) return &gold->transform();
    if (engine::Text* total = ToplamAltinText.Get()) return &total->transform();
    return nullptr;
}

engine::Transform* BMK::IconParent() const {
    if (::InterfaceRealm* hud = ::InterfaceRealm::Instance.Get()) return &hud->transform();
    if (auto* canvas = const_cast<BMK*>(this)->gameObject()->GetComponentInParent<engine::Canvas>(true))
        return &canvas->transform();
    return &const_cast<BMK*>(this)->transform();
}

engine::Template BMK::GetFlyingGoldPrefab() {
    // The first successful search is stored in the field, so later calls skip it. A failed search
    // leaves the field invalid and is repeated on the next call. The two potion getters work the
    // same way.
    if (!FlyingGoldPrefab.valid())
        FlyingGoldPrefab = FirstTemplate({"UI/GoldIconPrefab", "GoldIconPrefab", "FlyingGoldPrefab", "GoldIcon"});
    return FlyingGoldPrefab;
}
engine::Template BMK::GetFlyingHealthPotionPrefab() {
    if (!FlyingHealthPotionPrefab.valid())
        FlyingHealthPotionPrefab = FirstTemplate(
            {"UI/HealthPotionIconPrefab", "HealthPotionIconPrefab", "FlyingHealthPotionPrefab", "HealthPotionIcon"});
    return FlyingHealthPotionPrefab;
}
engine::Template BMK::GetFlyingManaPotionPrefab() {
    if (!FlyingManaPotionPrefab.valid())
        FlyingManaPotionPrefab = FirstTemplate(
            {"UI/ManaPotionIconPrefab", "ManaPotionIconPrefab", "FlyingManaPotionPrefab", "ManaPotionIcon"});
    return FlyingManaPotionPrefab;
}
// Unlike the gold and potion getters this one is const and caches nothing, so an unassigned chest
// is looked up on each call. ChestBundle has no field of its own, and the chest flight splits it
// into single kinds before asking.
engine::Template BMK::GetFlyingChestPrefab(ChestRarityType kind) const {
    const engine::Template* field = kind == ChestRarityType::Rare        ? &FlyingRareChestPrefab
                                    : kind == ChestRarityType::Epic      ? &FlyingEpicChestPrefab
                                    : kind == ChestRarityType::Legendary ? &FlyingLegendaryChestPrefab
                                                                         : nullptr;
    if (field && field->valid()) return *field;
    const std::string v = EnumText(kind);
    // Rare, for example, tries UI/RareChestPrefab, RareChestPrefab and then FlyingRareChestPrefab.
    // The strings are named locals because FirstTemplate receives raw pointers into them.
    const std::string a = "UI/" + v + "ChestPrefab", b = v + "ChestPrefab", c = "Flying" + v + "ChestPrefab";
    return FirstTemplate({a.c_str(), b.c_str(), c.c_str()});
}

// Tints the plain square that stands in for a chest without a template; an instantiated template
// keeps its own look. The white default also covers ChestBundle.
engine::Color BMK::GetChestRarityColor(ChestRarityType kind) {
    switch (kind) {
        case ChestRarityType::Rare:
            return {0.2f, 0.5f, 1.f, 1.f};
        case ChestRarityType::Epic:
            return {0.65f, 0.3f, 0.9f, 1.f};
        case ChestRarityType::Legendary:
            return {1.f, 0.6f, 0.1f, 1.f};
        default:
            return {1.f, 1.f, 1.f, 1.f};
    }
}

// Borrows the icon name from the first DailyRewardUI that has one, then tries fixed sprite names
// and returns the first that loads. An empty string tells SpawnFlyingIcon to keep the flat colour.
std::string BMK::GetFallbackPotionSprite(bool isHealth) const {
    for (DailyRewardUI* daily : engine::Runtime::Get().FindObjectsOfType<DailyRewardUI>()) {
        const std::string& icon = isHealth ? daily->HealPotionIcon : daily->ManaPotionIcon;
        if (!icon.empty()) return icon;
    }
    static constexpr const char* kHealth[] = {"HealPotion", "HealthPotion"};
    static constexpr const char* kMana[] = {"ManaPotion", "ManaPotion"};
    for (const char* name : isHealth ? kHealth : kMana)
        if (engine::Resources::LoadSprite(name)) return name;
    return {};
}

// Relies on the pressed button still being the event system's selected object. With nothing
// selected the icons start from the store's own position. The flights read this once, before their
// first wait, so a later change of selection does not move the launch point.
engine::Vector3 BMK::GetClickedButtonPosition() const {
    if (engine::Object* selected = engine::EventSystem::selectedObject()) return selected->transform().position();
    return const_cast<BMK*>(this)->transform().position();
}

// ---- the flights ----

engine::Routine BMK::RoutinePlayFlyingGold(bool bundle) {
    const engine::Template prefab = GetFlyingGoldPrefab();
    engine::Log::Info("[BuyuluMarket] Starting RoutinePlayFlyingGold. FlyingGoldPrefab is " + Quoted(prefab) + ".");
    // Target and parent are held as Refs because either may be destroyed during the waits below.
    // They are turned back into pointers only at the moment of each spawn.
    engine::Ref<engine::Object> target(ObjectOf(GetFlyingGoldTargetTransform()));
    engine::Transform* parent = IconParent();
    engine::Ref<engine::Object> parentRef(ObjectOf(parent));
    // Read before any icon of this flight lands, because every arrival punches the target's scale.
    // This value is what the punches and the final cleanup return to.
    const engine::Vector3 resting = target ? target->transform().localScale() : engine::Vector3(1.f);
    // Without a target the icons head for the upper right: on a 1920 by 1080 screen that is (1728,
    // 1026).
    const engine::Vector3 point =
        target ? target->transform().position()
               : engine::Vector3(0.9f * engine::Screen::width(), 0.95f * engine::Screen::height(), 0.f);
    const engine::Vector3 launch = GetClickedButtonPosition();
    // The number of icons is fixed and says nothing about the amount of gold. It also sets the
    // pitch and volume steps of the collect sounds.
    constexpr int kIcons = 10;
    for (int i = 0; i < kIcons; ++i) {
        // No wait before the first icon. The other nine follow 0.04 seconds apart, so the last one
        // leaves after about 0.36 seconds.
        if (i > 0) co_await engine::WaitForSecondsRealtime(0.04f);
        SpawnFlyingIcon(0, prefab, "FlyingGoldIcon", {1.f, 0.85f, 0.1f, 1.f}, target ? &target->transform() : nullptr,
                        parentRef ? &parentRef->transform() : &transform(), i, kIcons, bundle, launch, point, resting);
    }
    // Covers the last icon's whole course: 0.25 growing, 1.1 flying and 0.22 for the target's
    // punch make 1.57 seconds. Shortening this wait, or lengthening those tweens without it, would
    // cut the last punch off.
    co_await engine::WaitForSecondsRealtime(1.6f);
    if (engine::Object* o = target.Get()) {
        // A final reset, in case a punch was interrupted and left the target at an odd size.
        engine::Tweens::Kill(&o->transform());
        o->transform().SetLocalScale(resting);
    }
}

engine::Routine BMK::RoutinePlayFlyingPotions(bool health, int count, bool bundle) {
    const engine::Template prefab = health ? GetFlyingHealthPotionPrefab() : GetFlyingManaPotionPrefab();
    // One icon per potion, and at least one even for a count of zero or less. The log line below
    // prints the count as it was passed.
    const int icons = std::max(1, count);
    const char* which = health ? "HealthPotions" : "ManaPotions";
    const char* field = health ? "FlyingHealthPotionPrefab" : "FlyingManaPotionPrefab";
    engine::Log::Info(fmt::format("[BuyuluMarket] Starting RoutinePlayFlying{} (count: {}). {} is {}.", which, count,
                                  field, Quoted(prefab)));
    // Potions have no target field of their own and fly to the gold target. From here on the
    // course, including the 1.6 second wait, matches the gold flight.
    engine::Ref<engine::Object> target(ObjectOf(GetFlyingGoldTargetTransform()));
    engine::Ref<engine::Object> parentRef(ObjectOf(IconParent()));
    const engine::Vector3 resting = target ? target->transform().localScale() : engine::Vector3(1.f);
    const engine::Vector3 point =
        target ? target->transform().position()
               : engine::Vector3(0.9f * engine::Screen::width(), 0.95f * engine::Screen::height(), 0.f);
    const engine::Vector3 launch = GetClickedButtonPosition();
    for (int i = 0; i < icons; ++i) {
        if (i > 0) co_await engine::WaitForSecondsRealtime(0.04f);
        SpawnFlyingIcon(health ? 1 : 2, prefab, health ? "FlyingHealthPotionIcon" : "FlyingManaPotionIcon",
                        health ? engine::Color(0.2f, 0.9f, 0.3f, 1.f) : engine::Color(0.2f, 0.6f, 1.f, 1.f),
                        target ? &target->transform() : nullptr, parentRef ? &parentRef->transform() : &transform(), i,
                        icons, bundle, launch, point, resting);
    }
    co_await engine::WaitForSecondsRealtime(1.6f);
    if (engine::Object* o = target.Get()) {
        engine::Tweens::Kill(&o->transform());
        o->transform().SetLocalScale(resting);
    }
}

engine::Routine BMK::RoutinePlayFlyingChests(ChestRarityType kind) {
    engine::Transform* chestTarget = FlyingChestTargetTransform ? &FlyingChestTargetTransform->transform() : nullptr;
    // Chests fall back to the gold target when no chest target is assigned.
    engine::Ref<engine::Object> target(ObjectOf(chestTarget ? chestTarget : GetFlyingGoldTargetTransform()));
    engine::Ref<engine::Object> parentRef(ObjectOf(IconParent()));
    const engine::Vector3 resting = target ? target->transform().localScale() : engine::Vector3(1.f);
    const engine::Vector3 point =
        target ? target->transform().position()
               : engine::Vector3(0.9f * engine::Screen::width(), 0.95f * engine::Screen::height(), 0.f);
    const engine::Vector3 launch = GetClickedButtonPosition();
    std::vector<ChestRarityType> kinds;
    // A bundle is shown as its three kinds, each with its own template and colour. Any other kind
    // sends a single icon.
    if (kind == ChestRarityType::ChestBundle)
        kinds = {ChestRarityType::Rare, ChestRarityType::Epic, ChestRarityType::Legendary};
    else
        kinds = {kind};
    const int count = static_cast<int>(kinds.size());
    for (int i = 0; i < count; ++i) {
        // Chests are spaced wider than coins or potions: a bundle's three leave at about 0, 0.12
        // and 0.24 seconds.
        if (i > 0) co_await engine::WaitForSecondsRealtime(0.12f);
        const std::string name = "Flying" + std::string(EnumText(kinds[static_cast<size_t>(i)])) + "Chest";
        SpawnFlyingIcon(3, GetFlyingChestPrefab(kinds[static_cast<size_t>(i)]), name,
                        GetChestRarityColor(kinds[static_cast<size_t>(i)]), target ? &target->transform() : nullptr,
                        parentRef ? &parentRef->transform() : &transform(), i, count, false, launch, point, resting);
    }
    co_await engine::WaitForSecondsRealtime(1.6f);
    if (engine::Object* o = target.Get()) {
        engine::Tweens::Kill(&o->transform());
        o->transform().SetLocalScale(resting);
    }
}

// Creates one icon and returns at once; the rest runs in nested tween callbacks. The icon grows
// for 0.25 seconds, flies for 1.1, and on arrival punches the target, plays its sound and is
// destroyed. The target may be null, in which case targetPoint is used and nothing is punched.
void BMK::SpawnFlyingIcon(int kind, const engine::Template& prefab, const std::string& fallbackName,
                          const engine::Color& fallbackColor, engine::Transform* target, engine::Transform* parent,
                          int index, int count, bool bundle, const engine::Vector3& launch,
                          const engine::Vector3& targetPoint, const engine::Vector3& restingScale) {
    engine::Object* icon = nullptr;
    if (prefab.valid()) {
        icon = engine::Instantiate(prefab, parent);
        if (icon && kind == 3)
            engine::Log::Info(
                fmt::format("[BuyuluMarket] Spawned single chest using assigned prefab '{0}' for {1} "
                            "(Index: {2})",
                            prefab.path, fallbackName, index));
        else if (icon && kind != 0)
            engine::Log::Info(
                fmt::format("[BuyuluMarket] Spawned single item using assigned prefab '{0}' for {1} (Index: {2})",
                            prefab.path, fallbackName, index));
    }
    // Also reached when a valid template fails to instantiate.
    if (!icon) {
        // Without a template the icon is a plain coloured square, so a grant never lacks its flight.
        if (kind != 0)
            engine::Log::Warning(fmt::format(
                "[BuyuluMarket] Prefab for {0} is NULL! Falling back to dynamic image generation (Index: {1})",
                fallbackName, index));
        icon = engine::Object::Create(fallbackName, parent);
        auto* rect = icon->AddComponent<engine::RectTransform>();
        auto* image = icon->AddComponent<engine::Image>();
        // Keeps the icon from catching clicks meant for the buttons beneath it.
        image->raycastTarget = false;
        image->color = fallbackColor;
        const float side = kind == 3 ? 55.f : 45.f;
        rect->SetSizeDelta({side, side});
        if (kind == 1 || kind == 2) {
            // The potion kind is read from the name, not from the kind argument, so the health
            // flight's fallback name must keep the word Health or its icon takes the mana sprite.
            const std::string sprite = GetFallbackPotionSprite(fallbackName.find("Health") != std::string::npos);
            if (!sprite.empty()) {
                image->sprite = sprite;
                // White leaves the sprite in its own colours; the fallback colour would tint it.
                image->color = {1.f, 1.f, 1.f, 1.f};
                engine::Log::Info("[BuyuluMarket] Set fallback sprite '" + sprite + "' for " + fallbackName);
            } else {
                engine::Log::Warning("[BuyuluMarket] Fallback sprite for " + fallbackName +
                                     " was ALSO null! Using flat color fallback.");
            }
        }
    }
    // Gold has its own spread. Potions and chests share the potion spread, and one of zero or less
    // falls back to the gold spread.
    const float r = kind == 0 ? FlyingGoldRandomness
                              : (FlyingPotionRandomness > 0.f ? FlyingPotionRandomness : FlyingGoldRandomness);
    engine::Transform& t = icon->transform();
    // Scatters the start by up to r on x and y so that icons launched from one button do not stack
    // exactly. With the default 10, each axis shifts by at most 10 units.
    t.SetPosition(launch + engine::Vector3(engine::Random::Range(-r, r), engine::Random::Range(-r, r), 0.f));
    t.SetLocalScale(engine::Vector3(0.f));
    // The end point is fixed at spawn. A target that moves between spawns is followed by the later
    // icons, but an icon already created keeps its old destination.
    const engine::Vector3 end = target ? target->position() : targetPoint;
    // The callbacks run up to 1.35 seconds later, when the target, icon or store may be gone. They
    // capture Refs and check each before use; a raw pointer or a captured this could dangle.
    engine::Ref<engine::Object> targetRef(ObjectOf(target));
    engine::Ref<engine::Object> iconRef(icon);
    engine::Ref<BMK> self(this);
    engine::Tweens::Scale(t, engine::Vector3(1.f), 0.25f)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true)
        .SetLink(icon)
        .OnComplete([iconRef, end, targetRef, restingScale, self, kind, index, count, bundle, fallbackName] {
            engine::Object* o = iconRef.Get();
            if (!o) return;
            engine::Tweens::Move(o->transform(), end, 1.1f)
                .SetEase(engine::Ease::InBack)
                .SetUpdate(true)
                .SetLink(o)
                .OnComplete([iconRef, targetRef, restingScale, self, kind, index, count, bundle, fallbackName] {
                    if (engine::Object* to = targetRef.Get()) {
                        engine::Transform* tt = &to->transform();
                        // Icons land about 0.04 seconds apart while a punch lasts 0.22, so punches
                        // overlap. Without the kill and reset each would build on the swollen
                        // scale left by the one before, and the counter would drift in size.
                        engine::Tweens::Kill(tt);
                        tt->SetLocalScale(restingScale);
                        engine::Tweens::PunchScale(*tt, restingScale * 0.55f, 0.22f, 7, 0.5f)
                            .SetUpdate(true)
                            .OnComplete([targetRef, restingScale] {
                                if (engine::Object* again = targetRef.Get())
                                    again->transform().SetLocalScale(restingScale);
                            });
                    }
                    // The sound needs the store's clips and settings, so it is skipped if the
                    // store has been destroyed. The punch above and the icon's removal below do
                    // not depend on it.
                    if (BMK* store = self.Get()) {
                        const auto& one = Element(store->sfxButonlar, 1);
                        const auto& zero = Element(store->sfxButonlar, 0);
                        // The empty branch is deliberate: an icon whose turn it is not lands
                        // silently but still punches the target and is destroyed.
                        if (!ArrivalSounds(kind, index, bundle)) {
                        } else if (kind == 0) {
                            store->PlayItemCollectSFX(FirstClip({&store->SFXCollectGold, &one, &zero}), index, count,
                                                      store->EnableGoldPitchAscension, store->FixedGoldPitch);
                        } else if (kind == 3) {
                            // Chests have a clip of their own but no pitch settings; they follow
                            // the gem switch and the fixed gem pitch.
                            const auto& clip = FirstClip(
                                {&store->SFXCollectChest, &store->SFXCollectGem, &store->SFXCollectGold, &one, &zero});
                            engine::Log::Info(
                                fmt::format("[BuyuluMarket] Playing Chest Collect SFX '{0}' for {1} "
                                            "(Index: {2})",
                                            clip ? clip->name : "", fallbackName, index));
                            store->PlayItemCollectSFX(clip, index, count, store->EnableGemPitchAscension,
                                                      store->FixedGemPitch);
                        } else {
                            const auto& clip = FirstClip(
                                {&store->SFXCollectPotion, &store->SFXCollectGold, &store->SFXCollectGem, &one, &zero});
                            if (clip) {
                                engine::Log::Info(
                                    fmt::format("[BuyuluMarket] Playing Potion Collect SFX '{0}' for {1} "
                                                "(Index: {2}, PitchAscension: {3})",
                                                clip->name, fallbackName, index,
                                                store->EnablePotionPitchAscension ? "True" : "False"));
                                store->PlayItemCollectSFX(clip, index, count, store->EnablePotionPitchAscension,
                                                          store->FixedPotionPitch);
                            } else {
                                engine::Log::Warning("[BuyuluMarket] Failed to play Potion Collect SFX for " +
                                                     fallbackName + ": All audio clips are NULL!");
                            }
                        }
                    }
                    // Comes last, since the icon must exist until its arrival has been handled.
                    // The Ref is checked again because the object may already have been destroyed.
                    if (engine::Object* gone = iconRef.Get()) engine::Destroy(gone);
                });
        });
}

// ---- sounds ----

bool BMK::ArrivalSounds(int kind, int index, bool bundle) {
    // Chests sound at each arrival, even with bundle set. For the others the remainder picks one
    // kind per index: at index 4 it is 1, so gold sounds while health and mana stay silent.
    // Flights started together thus give one sound per step instead of three.
    if (!bundle || kind == 3) return true;
    return index % 3 == (kind == 1 ? 0 : kind == 0 ? 1 : 2);
}

float BMK::CollectPitch(int index, int count, bool ascension, float fixedPitch) {
    if (!ascension) return fixedPitch;
    // The rise is spread over all arrivals but capped at 0.025 a step. Ten icons would give 0.25 /
    // 9, about 0.028, so the cap applies and the last plays at 1.225. With 21 icons the step is
    // 0.0125 and the last reaches 1.25. A count below 2 would divide by zero, hence the zero step.
    const float step = count < 2 ? 0.f : std::min(0.25f / static_cast<float>(count - 1), 0.025f);
    return std::clamp(1.f + step * static_cast<float>(index), 1.f, 1.25f);
}

float BMK::CollectVolume(int index, int count) {
    // Climbs from 0.85 at the first arrival to 1 at the last: three chests play at 0.85, 0.925 and
    // 1. A lone arrival stays at 0.85.
    const float step = count < 2 ? 0.f : 0.15f / static_cast<float>(count - 1);
    return std::clamp(0.85f + step * static_cast<float>(index), 0.f, 1.f);
}

void BMK::PlayItemCollectSFX(const engine::AudioClipPtr& clip, int index, int count, bool ascension, float fixedPitch) {
    if (!clip) return;
    PlayPitchedSFX(clip, CollectPitch(index, count, ascension, fixedPitch), CollectVolume(index, count));
}

void BMK::PlayPitchedSFX(const engine::AudioClipPtr& clip, float pitch, float volume) {
    if (!clip) return;
    engine::AudioSource* source = GetPooledAudioSource();
    // With no usable source the clip is played once at the main camera, or at the origin without a
    // camera. The volume is kept but the pitch is lost, because this call does not take one.
    if (!source || !source->gameObject()->activeInHierarchy() || !source->enabled()) {
        engine::Camera* camera = engine::Camera::main();
        engine::AudioSource::PlayClipAtPoint(clip, camera ? camera->transform().position() : engine::Vec3::zero,
                                             volume);
        return;
    }
    // A reused source still carries the values of its previous sound, so clip, pitch, volume and
    // blend are all set again before Play. Blend 0 makes it 2D, and ignoring the listener's pause
    // keeps it audible while game audio is paused.
    source->clip = clip;
    source->pitch = pitch;
    source->volume = volume;
    source->spatialBlend = 0.f;
    source->ignoreListenerPause = true;
    source->Play();
    // Playing time shrinks as pitch rises: a 1 second clip at pitch 1.25 lasts 0.8 seconds and is
    // released after 0.95. The floor of 0.1 guards against dividing by zero or a negative pitch.
    const float seconds = clip->length / std::max(pitch, 0.1f) + 0.15f;
    ::InterfaceRealm* hud = ::InterfaceRealm::Instance.Get();
    // Hosts are tried in the same order as in GetPooledAudioSource, HUD first. The routine is what
    // gives the source back to the pool, so it should run on an object likely to stay active.
    if (hud && hud->gameObject()->activeInHierarchy())
        hud->StartCoroutine(RoutineRecycleAudioSource(engine::Ref<engine::AudioSource>(source), seconds));
    else if (gameObject()->activeInHierarchy())
        StartCoroutine(RoutineRecycleAudioSource(engine::Ref<engine::AudioSource>(source), seconds));
}

engine::Routine BMK::RoutineRecycleAudioSource(engine::Ref<engine::AudioSource> source, float seconds) {
    // The store may be destroyed while this waits, for instance when the HUD hosts the routine, so
    // after the wait it is reached only through this Ref.
    engine::Ref<BMK> self(this);
    co_await engine::WaitForSecondsRealtime(seconds);
    engine::AudioSource* s = source.Get();
    if (!s) co_return;
    if (BMK* store = self.Get()) {
        auto& lent = store->activePooledSources;
        lent.erase(std::remove(lent.begin(), lent.end(), s), lent.end());
    }
    // The component stays in sfxAudioPool and is merely disabled; GetPooledAudioSource enables it
    // again when it is next lent.
    s->SetEnabled(false);
}

// Lends a source and marks it in activePooledSources until RoutineRecycleAudioSource removes the
// mark. It reuses a free one or adds a new component to the host, so the pool grows to the number
// of sounds overlapping at once, with no upper limit here. Null means no active host was found.
engine::AudioSource* BMK::GetPooledAudioSource() {
    engine::Object* host = nullptr;
    ::InterfaceRealm* hud = ::InterfaceRealm::Instance.Get();
    if (hud && hud->gameObject()->activeInHierarchy())
        host = hud->gameObject();
    else if (gameObject()->activeInHierarchy())
        host = gameObject();
    else if (BMK* any = engine::Runtime::Get().FindObjectOfType<BMK>(); any && any->gameObject()->activeInHierarchy())
        host = any->gameObject();
    if (!host) return nullptr;
    // Looked up before a new source is added, so that the host's existing source is found and not
    // the new one.
    engine::AudioSource* model = audioSource ? audioSource.Get() : host->GetComponent<engine::AudioSource>();
    for (const auto& ref : sfxAudioPool) {
        engine::AudioSource* s = ref.Get();
        // Skips sources that were destroyed or sit on an inactive object, since these could not
        // play.
        if (!s || !s->gameObject()->activeInHierarchy()) continue;
        if (std::find(activePooledSources.begin(), activePooledSources.end(), s) != activePooledSources.end()) continue;
        activePooledSources.push_back(s);
        s->SetEnabled(true);
        return s;
    }
    auto* made = host->AddComponent<engine::AudioSource>();
    made->playOnAwake = false;
    // Copies the routing and effect settings so pooled sounds go through the same mixer group as
    // the store's own. Volume, pitch and blend are copied too, but PlayPitchedSFX overwrites them
    // before playing.
    if (model && model != made) {
        made->outputAudioMixerGroup = model->outputAudioMixerGroup;
        made->mute = model->mute;
        made->bypassEffects = model->bypassEffects;
        made->bypassListenerEffects = model->bypassListenerEffects;
        made->bypassReverbZones = model->bypassReverbZones;
        made->priority = model->priority;
        made->volume = model->volume;
        made->pitch = model->pitch;
        made->panStereo = model->panStereo;
        made->spatialBlend = model->spatialBlend;
        made->reverbZoneMix = model->reverbZoneMix;
    } else {
        made->spatialBlend = 0.f;
    }
    made->ignoreListenerPause = true;
    sfxAudioPool.emplace_back(made);
    activePooledSources.push_back(made);
    return made;
}

void BMK::PlaySFX(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    // Plays on the store's single main source, so a new clip replaces one still sounding there;
    // sounds that must overlap go through PlayPitchedSFX. The source's own pitch and volume apply.
    // If it cannot play, the pool takes over at pitch and volume 1.
    engine::AudioSource* source = audioSource ? audioSource.Get() : GetComponent<engine::AudioSource>();
    if (source && source->enabled() && source->gameObject()->activeInHierarchy()) {
        source->ignoreListenerPause = true;
        source->clip = clip;
        source->Play();
        return;
    }
    PlayPitchedSFX(clip, 1.f, 1.f);
}

void BMK::PlayMagicStoreOpenSFX() {
    // Goes straight to the pool, so it does not cut off a clip on the main source and is not cut
    // off by the next one there. Without its own clip it uses the tab click.
    PlayPitchedSFX(FirstClip({&SFXMagicStoreOpen, &Element(sfxButonlar, 0)}), 1.f, 1.f);
}

void BMK::PlayCommonPurchaseSuccessSFX() {
    // Falls back to the purchase click, then the tab click. It uses the main source, so it
    // replaces whatever was playing there.
    PlaySFX(FirstClip({&SFXCommonPurchaseSuccess, &Element(sfxButonlar, 1), &Element(sfxButonlar, 0)}));
}
