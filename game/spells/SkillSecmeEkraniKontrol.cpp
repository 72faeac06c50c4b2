/*
 * Keeps the levels of the hero's spells, serves the mana costs and powers that follow from them,
 * and runs the page where spells are picked and upgraded. One table, `kSpells`, ties a spell's
 * index to its level member, store key and number tables; cards, gates and upgrades work by that
 * index. Awake loads the levels from the progress store; an upgrade pays from the player's
 * `SkorInt`, saves both numbers and rewrites the card. Opening the page stops game time and
 * closing it sets it running, so the timers here count unscaled time. The player's components are
 * looked up on demand, because he may appear after this object does.
 */
#include "game/spells/SkillSecmeEkraniKontrol.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/GenelMenuManager.h"
#include "game/shell/VyLocalization.h"
#include "game/spells/StatEkraniKontrol.h"

using SK = SkillSecmeEkraniKontrol;

// An authored spell level does not last: `Yukle`, run from Awake, replaces it with the stored one,
// or with 1 when nothing is stored. The cost and power tables are used as authored.
ENGINE_REGISTER(SkillSecmeEkraniKontrol) {
    t.Field("HealingLeveli", &SK::HealingLeveli)
        .Field("ThunderStormLeveli", &SK::ThunderStormLeveli)
        .Field("FireFissureLeveli", &SK::FireFissureLeveli)
        .Field("IceArrowLeveli", &SK::IceArrowLeveli)
        .Field("MeteorLeveli", &SK::MeteorLeveli)
        .Field("FirePhoenixLeveli", &SK::FirePhoenixLeveli)
        .Field("FireSwordLeveli", &SK::FireSwordLeveli)
        .Field("MagicShieldLeveli", &SK::MagicShieldLeveli)
        .Field("FlameSprintLeveli", &SK::FlameSprintLeveli)
        .Field("BuyuluKanatLeveli", &SK::BuyuluKanatLeveli)
        .Field("healManaCostlari", &SK::healManaCostlari)
        .Field("healSkillPowerlari", &SK::healSkillPowerlari)
        .Field("thunderStormManaCostlari", &SK::thunderStormManaCostlari)
        .Field("thunderStormSkillPowerlari_1", &SK::thunderStormSkillPowerlari_1)
        .Field("thunderStormSkillPowerlari_2", &SK::thunderStormSkillPowerlari_2)
        .Field("fireFissureManaCostlari", &SK::fireFissureManaCostlari)
        .Field("fireFissureSkillPowerlari", &SK::fireFissureSkillPowerlari)
        .Field("iceArrowManaCostlari", &SK::iceArrowManaCostlari)
        .Field("iceArrowSkillPowerlari", &SK::iceArrowSkillPowerlari)
        .Field("meteorManaCostlari", &SK::meteorManaCostlari)
        .Field("meteorSkillPowerlari", &SK::meteorSkillPowerlari)
        .Field("meteorShowerHasarCarpani", &SK::meteorShowerHasarCarpani)
        .Field("firePhoenixManaCostlari", &SK::firePhoenixManaCostlari)
        .Field("firePhoenixSkillPowerlari", &SK::firePhoenixSkillPowerlari)
        .Field("fireSwordManaCostlari", &SK::fireSwordManaCostlari)
        .Field("fireSwordSkillPowerlari", &SK::fireSwordSkillPowerlari)
        .Field("magicShieldManaCostlari", &SK::magicShieldManaCostlari)
        .Field("magicShieldSkillPowerlari", &SK::magicShieldSkillPowerlari)
        .Field("flameSprintManaCostlari", &SK::flameSprintManaCostlari)
        .Field("flameSprintSkillPowerlari", &SK::flameSprintSkillPowerlari)
        .Field("buyuluKanatManaCostlari", &SK::buyuluKanatManaCostlari)
        .Field("buyuluKanatSkillPowerlari", &SK::buyuluKanatSkillPowerlari)
        .Field("healAnimationState", &SK::healAnimationState)
        .Field("thunderStormAnimationState", &SK::thunderStormAnimationState)
        .Field("fireFissureAnimationState", &SK::fireFissureAnimationState)
        .Field("iceArrowAnimationState", &SK::iceArrowAnimationState)
        .Field("meteorAnimationState", &SK::meteorAnimationState)
        .Field("firePhoenixAnimationState", &SK::firePhoenixAnimationState)
        .Field("fireSwordAnimationState", &SK::fireSwordAnimationState)
        .Field("flameSprintAnimationState", &SK::flameSprintAnimationState)
        .Field("magicShieldAnimationState", &SK::magicShieldAnimationState)
        .Field("buyuluKanatAnimationState", &SK::buyuluKanatAnimationState)
        .Field("healAnimationSpeed", &SK::healAnimationSpeed)
        .Field("thunderStormAnimationSpeed", &SK::thunderStormAnimationSpeed)
        .Field("fireFissureAnimationSpeed", &SK::fireFissureAnimationSpeed)
        .Field("iceArrowAnimationSpeed", &SK::iceArrowAnimationSpeed)
        .Field("meteorAnimationSpeed", &SK::meteorAnimationSpeed)
        .Field("firePhoenixAnimationSpeed", &SK::firePhoenixAnimationSpeed)
        .Field("fireSwordAnimationSpeed", &SK::fireSwordAnimationSpeed)
        .Field("flameSprintAnimationSpeed", &SK::flameSprintAnimationSpeed)
        .Field("magicShieldAnimationSpeed", &SK::magicShieldAnimationSpeed)
        .Field("buyuluKanatAnimationSpeed", &SK::buyuluKanatAnimationSpeed)
        .Field("healEffectDelay", &SK::healEffectDelay)
        .Field("thunderStormEffectDelay", &SK::thunderStormEffectDelay)
        .Field("fireFissureEffectDelay", &SK::fireFissureEffectDelay)
        .Field("iceArrowEffectDelay", &SK::iceArrowEffectDelay)
        .Field("meteorEffectDelay", &SK::meteorEffectDelay)
        .Field("firePhoenixEffectDelay", &SK::firePhoenixEffectDelay)
        .Field("fireSwordEffectDelay", &SK::fireSwordEffectDelay)
        .Field("flameSprintEffectDelay", &SK::flameSprintEffectDelay)
        .Field("magicShieldEffectDelay", &SK::magicShieldEffectDelay)
        .Field("buyuluKanatEffectDelay", &SK::buyuluKanatEffectDelay)
        .Field("unlockLevels", &SK::unlockLevels)
        .Field("spellButtonsOrdered", &SK::spellButtonsOrdered)
        .Field("Ok", &SK::Ok)
        .Field("Oyuncu", &SK::Oyuncu)
        .Field("GenelMenuManager", &SK::GenelMenuManager)
        .Field("SkillSecmeEkrani", &SK::SkillSecmeEkrani)
        .Field("GamePanel", &SK::GamePanel)
        .Field("ToplamAltinText", &SK::ToplamAltinText)
        .Field("Skiller", &SK::Skiller)
        .Field("SkillerDummy", &SK::SkillerDummy)
        .Field("SkillAzamiSeviyedeUyariText", &SK::SkillAzamiSeviyedeUyariText)
        .Field("LevelOyuncuLeveliniGecemezText", &SK::LevelOyuncuLeveliniGecemezText)
        .Field("YetersizSkorText", &SK::YetersizSkorText)
        .Field("GetMore", &SK::GetMore)
        .Field("sfxButton", &SK::sfxButton)
        .Method("BtnSkillPanel_OnClick", &SK::BtnSkillPanel_OnClick)
        .Method("GecisYapSkillPanelden", &SK::GecisYapSkillPanelden)
        .Method("RefreshSkillPanelUI", &SK::RefreshSkillPanelUI)
        .Method("DummyBtnHealing_OnClick", &SK::DummyBtnHealing_OnClick)
        .Method("DummyBtnThunderstorm_OnClick", &SK::DummyBtnThunderstorm_OnClick)
        .Method("DummyBtnFireFissure_OnClick", &SK::DummyBtnFireFissure_OnClick)
        .Method("DummyBtnIceArrow_OnClick", &SK::DummyBtnIceArrow_OnClick)
        .Method("DummyBtnMeteor_OnClick", &SK::DummyBtnMeteor_OnClick)
        .Method("DummyBtnFirePhoenix_OnClick", &SK::DummyBtnFirePhoenix_OnClick)
        .Method("DummyBtnFireSword_OnClick", &SK::DummyBtnFireSword_OnClick)
        .Method("DummyBtnMagicShield_OnClick", &SK::DummyBtnMagicShield_OnClick)
        .Method("DummyBtnHolyPower_OnClick", &SK::DummyBtnHolyPower_OnClick)
        .Method("BtnDoldurSlot1_OnClick", &SK::BtnDoldurSlot1_OnClick)
        .Method("BtnDoldurSlot2_OnClick", &SK::BtnDoldurSlot2_OnClick)
        .Method("BtnDoldurSlot3_OnClick", &SK::BtnDoldurSlot3_OnClick)
        .Method("BtnUpgradeHealing_OnClick", &SK::BtnUpgradeHealing_OnClick)
        .Method("BtnUpgradeThunderstorm_OnClick", &SK::BtnUpgradeThunderstorm_OnClick)
        .Method("BtnUpgradeFireFissure_OnClick", &SK::BtnUpgradeFireFissure_OnClick)
        .Method("BtnUpgradeIceArrow_OnClick", &SK::BtnUpgradeIceArrow_OnClick)
        .Method("BtnUpgradeMeteor_OnClick", &SK::BtnUpgradeMeteor_OnClick)
        .Method("BtnUpgradeFirePhoenix_OnClick", &SK::BtnUpgradeFirePhoenix_OnClick)
        .Method("BtnUpgradeFireSword_OnClick", &SK::BtnUpgradeFireSword_OnClick)
        .Method("BtnUpgradeMagicShield_OnClick", &SK::BtnUpgradeMagicShield_OnClick)
        .Method("BtnUpgradeHolyPower_OnClick", &SK::BtnUpgradeHolyPower_OnClick)
        .Method("CheckSpellUnlocks", &SK::CheckSpellUnlocks)
        .Method("Yukle", &SK::Yukle);
}

namespace {

// One row of spell data. The member pointers name fields of the component without an instance, so
// `this->*s.level` reads or writes the right one and the same code serves each spell.
struct Spell {
    const char* name;
    int SK::*level;
    // The progress store key, shared by `Yukle` for loading and `Upgrade` for saving; changing it
    // would make saved levels fall back to 1.
    const char* key;
    std::vector<float> SK::*mana;
    std::vector<float> SK::*power;
    std::vector<float> SK::*power2;  // ThunderStorm's second strike, else null
    const char* selection;           // the selected spell's name; null: not selectable
    const char* analytics;           // "skill_name" of "skill_upgraded"
    int dimBelow;                    // the card's icon is dimmed below this player level; 0: never
};

// By spell index.
const Spell kSpells[SK::kSpellCount] = {
    {"Healing", &SK::HealingLeveli, "HealingLeveli", &SK::healManaCostlari, &SK::healSkillPowerlari, nullptr, "Healing",
     "Healing", 3},
    {"ThunderStorm", &SK::ThunderStormLeveli, "ThunderStormLeveli", &SK::thunderStormManaCostlari,
     &SK::thunderStormSkillPowerlari_1, &SK::thunderStormSkillPowerlari_2, "ThunderStorm", "Thunderstorm", 0},
    {"FireFissure", &SK::FireFissureLeveli, "FireFissureLeveli", &SK::fireFissureManaCostlari,
     &SK::fireFissureSkillPowerlari, nullptr, "FireFissure", "FireFissure", 0},
    {"IceArrow", &SK::IceArrowLeveli, "IceArrowLeveli", &SK::iceArrowManaCostlari, &SK::iceArrowSkillPowerlari, nullptr,
     "IceArrow", "IceArrow", 0},
    {"Meteor", &SK::MeteorLeveli, "MeteorLeveli", &SK::meteorManaCostlari, &SK::meteorSkillPowerlari, nullptr, "Meteor",
     "Meteor", 6},
    {"FirePhoenix", &SK::FirePhoenixLeveli, "FirePhoenixLeveli", &SK::firePhoenixManaCostlari,
     &SK::firePhoenixSkillPowerlari, nullptr, nullptr, "FirePhoenix", 9},
    {"FireSword", &SK::FireSwordLeveli, "FireSwordLeveli", &SK::fireSwordManaCostlari, &SK::fireSwordSkillPowerlari,
     nullptr, "FireSword", "FireSword", 12},
    {"MagicShield", &SK::MagicShieldLeveli, "MagicShieldLeveli", &SK::magicShieldManaCostlari,
     &SK::magicShieldSkillPowerlari, nullptr, "MagicShield", "MagicShield", 15},
    {"FlameSprint", &SK::FlameSprintLeveli, "FlameSprintLeveli", &SK::flameSprintManaCostlari,
     &SK::flameSprintSkillPowerlari, nullptr, nullptr, "FlameSprint", 0},
    {"BuyuluKanat", &SK::BuyuluKanatLeveli, "BuyuluKanatLeveli", &SK::buyuluKanatManaCostlari,
     &SK::buyuluKanatSkillPowerlari, nullptr, "HolyPower", "HolyPower", 18},
};

// The row of BuyuluKanat in `kSpells`; it must move with the row. Its "power" is a cooldown that
// has to be copied to the player's actions component whenever the level changes.
constexpr int kWings = 9;

// Compares with the `name` column, not with `selection`: "BuyuluKanat" gives 9, while "HolyPower"
// gives -1. The getters turn -1 into their own default.
int IndexOf(const std::string& skillName) {
    for (int i = 0; i < SK::kSpellCount; ++i)
        if (skillName == kSpells[i].name) return i;
    return -1;
}

// Levels count from 1 and table entries from 0: in a table of three, level 3 reads entry 2. Level
// 0, level 4 or an empty table gives 0 instead of reading outside it.
float At(const std::vector<float>& table, int level) {
    const int i = level - 1;
    return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] : 0.f;
}

// A lookup that hands back the key itself is taken as a missing translation, and the English
// fallback is used.
std::string LocalizedOr(const char* key, const char* fallback) {
    std::string s = VyLocalization::Get(key);
    return s == key ? std::string(fallback) : s;
}

// The pattern comes from the translations, so it can be checked only at run time. "Level {0}" with
// 6 gives "Level 6"; a pattern without a placeholder is valid and comes back without the number.
std::string FormatWith(const std::string& pattern, int value) {
    try {
        return fmt::format(fmt::runtime(pattern), value);
    } catch (const fmt::format_error&) {
        // A malformed pattern makes fmt throw; the number is then appended, so "Level {0" with 6
        // reads "Level {0 6" and the player still sees the level.
        return pattern + " " + std::to_string(value);
    }
}

// Gives null for a missing card, child or text component. `SetText` accepts null, so a card that
// lacks one of the labels simply goes without it.
engine::Text* ChildText(engine::Object* card, const char* child) {
    if (!card) return nullptr;
    engine::Transform* t = card->transform().Find(child);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// Assigns only on a difference, because Update passes the score total here each frame while the
// page is open.
void SetText(engine::Text* t, const std::string& value) {
    if (t && t->text != value) t->text = value;
}

// Hides a page in two ways, by moving it and by deactivating it. Showing it again therefore needs
// both SetActive and a new position, as `BtnSkillPanel_OnClick` does.
void Park(engine::Object* o, const engine::Vector3& at) {
    if (!o) return;
    o->transform().SetLocalPosition(at);
    o->SetActive(false);
}

// Pages of other subsystems, closed here when they offer the operation.
template <class T>
bool CloseStatPageIfOpen(T* stats) {
    // Tested at compile time: for a page type without both members the block is dropped and the
    // function returns false, so this file builds either way.
    if constexpr (requires(T & s) {
                      s.statEkraniAcikMi;
                      s.GecisYapStatPanelden();
                  }) {
        if (stats && stats->statEkraniAcikMi) {
            stats->GecisYapStatPanelden();
            return true;
        }
    }
    return false;
}
// Needs only the flag, not the closing method, so it also works for a page type that has just the
// former.
template <class T>
void ClearStatPageFlag(T* stats) {
    if constexpr (requires(T & s) { s.statEkraniAcikMi; })
        if (stats) stats->statEkraniAcikMi = false;
}

}  // namespace

// ---- lifecycle ----

void SK::Awake() {
    // When the claim fails, nothing below runs: this object neither enters itself in the hub nor
    // loads levels.
    if (!engine::ClaimInstance(Instance, this)) return;
    if (GameManager* hub = GameManager::Instance.Get()) hub->skillSecmeEkraniKontrol = this;
    // Called for their caching; an empty result here is no error, since later calls look again.
    Stats();
    Actions();
    _audioSource = GetComponent<engine::AudioSource>();
    Yukle();
}

void SK::OnEnable() { RefreshSkillPanelUI(); }

// A second chance to enter the hub, in case it did not exist during Awake. An entry that is
// already there is left alone.
void SK::Start() {
    if (GameManager* hub = GameManager::Instance.Get(); hub && !hub->skillSecmeEkraniKontrol)
        hub->skillSecmeEkraniKontrol = this;
    // The HUD is created before the player in a realm: the wings' cooldown reaches him now.
    if (OyuncuMekanikleriUI* actions = Actions())
        actions->cdBuyuluKanatAzami = At(buyuluKanatSkillPowerlari, BuyuluKanatLeveli);
}

void SK::OnDestroy() { engine::ReleaseInstance(Instance, this); }

// Tries the assigned player, then the hub's, and last the component's own instance. While the
// reference stays empty each call searches again, so callers must accept null and may succeed
// later.
OyuncuUI* SK::Stats() {
    if (!oyuncuUI) {
        engine::Object* player = Oyuncu.Get();
        if (!player)
            if (GameManager* hub = GameManager::Instance.Get()) player = hub->oyuncu.Get();
        if (player) oyuncuUI = player->GetComponent<OyuncuUI>();
        // Also covers a player object that was found but carries no OyuncuUI.
        if (!oyuncuUI) oyuncuUI = OyuncuUI::Instance;
    }
    return oyuncuUI.Get();
}

// The actions component is taken from the object that holds OyuncuUI, so this stays null until
// `Stats` succeeds.
OyuncuMekanikleriUI* SK::Actions() {
    if (!_oyuncuMekanikleriUI)
        if (OyuncuUI* stats = Stats()) _oyuncuMekanikleriUI = stats->GetComponent<OyuncuMekanikleriUI>();
    return _oyuncuMekanikleriUI.Get();
}

// Without a player the level counts as 1, so gates above 1 stay shut until he is found.
int SK::PlayerLevel() {
    OyuncuUI* stats = Stats();
    return stats ? stats->OyuncuLeveli : 1;
}

// Loads each level by its key, with 1 for a spell not stored yet, and then passes on the wings'
// cooldown, which depends on the level just loaded.
void SK::Yukle() {
    for (const Spell& s : kSpells) {
        const int stored = engine::ProgressStore::GetInt(s.key, 1);
        // A restore can bring any number; the tables end at the highest level.
        const int level = std::clamp(stored, 1, kMaxLevel);
        if (level != stored) {
            engine::Log::Warning(fmt::format("[SkillSecmeEkraniKontrol] Stored {} {} is outside 1..{}; kept as {}.",
                                             s.key, stored, kMaxLevel, level));
            // The corrected number goes back to the store, so a later load reads a valid level; a
            // stored 0, for example, becomes 1.
            engine::ProgressStore::SetInt(s.key, level);
        }
        // Writes through the row's member pointer into this component's own level field.
        this->*s.level = level;
    }
    if (OyuncuMekanikleriUI* actions = Actions())
        actions->cdBuyuluKanatAzami = At(buyuluKanatSkillPowerlari, BuyuluKanatLeveli);
}

void SK::Update() {
    // The page runs in real time: it is open while the game stands still.
    const float dt = engine::Time::unscaledDeltaTime;
    // Runs once, on the first frame. Card 5 belongs to FirePhoenix, which cannot be selected; the
    // card's parent is hidden, so whatever else sits in that holder goes with it.
    if (!firstFrameDone_) {
        firstFrameDone_ = true;
        if (SkillerDummy.size() > 5)
            if (engine::Object* card = SkillerDummy[5].Get())
                if (engine::Transform* holder = card->transform().parent()) holder->gameObject()->SetActive(false);
    }
    // `Upgrade` only raises the flag and does not restart the count: with presses at 0 s and 2 s
    // the warning still goes out just after 3 s. The counter is zeroed here for the next warning.
    if (SkillAzamiUyarisiYapiliyorMu) {
        sayacSkillAzamiSeviyede += dt;
        if (sayacSkillAzamiSeviyede > 3.f) {
            if (engine::Text* t = SkillAzamiSeviyedeUyariText.Get()) t->SetEnabled(false);
            SkillAzamiUyarisiYapiliyorMu = false;
            sayacSkillAzamiSeviyede = 0.f;
        }
    }
    if (skillSecmeEkraniAcikMi) SetText(ToplamAltinText.Get(), AyarlaToplamAltinText());
    // Counted in unscaled time, so entries also unlock while the game is stopped. The timer
    // restarts from zero, and the part of a frame past the interval is dropped.
    unlockCheckTimer += dt;
    if (unlockCheckTimer >= UNLOCK_CHECK_INTERVAL) {
        unlockCheckTimer = 0.f;
        CheckSpellUnlocks();
    }
}

// ---- getters ----

std::string SK::GetSkillAnimationState(const std::string& skillName) const {
    // The order must be that of `kSpells`, because the index comes from `IndexOf`. Magic shield is
    // 7 and flame sprint 8, the reverse of their order in the registration list.
    const std::string* states[] = {&healAnimationState,       &thunderStormAnimationState, &fireFissureAnimationState,
                                   &iceArrowAnimationState,   &meteorAnimationState,       &firePhoenixAnimationState,
                                   &fireSwordAnimationState,  &magicShieldAnimationState,  &flameSprintAnimationState,
                                   &buyuluKanatAnimationState};
    const int i = IndexOf(skillName);
    // An unknown name gives an empty state name, which the caller has to handle.
    return i < 0 ? std::string() : *states[i];
}

float SK::GetSkillAnimationSpeed(const std::string& skillName) const {
    const float speeds[] = {healAnimationSpeed,       thunderStormAnimationSpeed, fireFissureAnimationSpeed,
                            iceArrowAnimationSpeed,   meteorAnimationSpeed,       firePhoenixAnimationSpeed,
                            fireSwordAnimationSpeed,  magicShieldAnimationSpeed,  flameSprintAnimationSpeed,
                            buyuluKanatAnimationSpeed};
    const int i = IndexOf(skillName);
    // An unknown name gets speed 2, so the result is still a usable speed.
    return i < 0 ? 2.f : speeds[i];
}

float SK::GetSkillEffectDelay(const std::string& skillName) const {
    // Follows the order of `kSpells` too; a new spell needs an entry in all three arrays, or its
    // index would read past their end.
    const float delays[] = {healEffectDelay,       thunderStormEffectDelay, fireFissureEffectDelay,
                            iceArrowEffectDelay,   meteorEffectDelay,       firePhoenixEffectDelay,
                            fireSwordEffectDelay,  magicShieldEffectDelay,  flameSprintEffectDelay,
                            buyuluKanatEffectDelay};
    const int i = IndexOf(skillName);
    return i < 0 ? 0.5f : delays[i];
}

// Returns the member itself, so assigning to the result changes the level. The index is not
// checked and must lie between 0 and `kSpellCount` - 1.
int& SK::LevelOf(int spellIndex) { return this->*kSpells[spellIndex].level; }
// A mana table shorter than the spell's level makes the cost 0, by way of `At`.
float SK::ManaCost(int spellIndex) { return At(this->*kSpells[spellIndex].mana, LevelOf(spellIndex)); }
float SK::Power(int spellIndex) { return At(this->*kSpells[spellIndex].power, LevelOf(spellIndex)); }
// This getter and the two after it name their fields directly, since a const method cannot call
// `Power`, which goes through the non-const `LevelOf`.
float SK::MagicShieldPower() const { return At(magicShieldSkillPowerlari, MagicShieldLeveli); }
float SK::FireSwordPower() const { return At(fireSwordSkillPowerlari, FireSwordLeveli); }
float SK::ThunderStormPower2() const { return At(thunderStormSkillPowerlari_2, ThunderStormLeveli); }

std::string SK::AyarlaToplamAltinText() const {
    // Being const, this reads the cached reference and cannot call `Stats` to search; the total
    // shows 0 until some other call has found the player.
    const OyuncuUI* stats = oyuncuUI.Get();
    return engine::Format::Thousands(stats ? stats->SkorInt : 0);
}

// ---- cards ----

void SK::WriteCard(int i) {
    // The card list may be shorter than the spell table or have empty places; such a spell goes
    // without a card.
    engine::Object* card =
        static_cast<size_t>(i) < SkillerDummy.size() ? SkillerDummy[static_cast<size_t>(i)].Get() : nullptr;
    if (!card) return;
    const Spell& s = kSpells[i];
    const int level = this->*s.level;
    SetText(ChildText(card, "Level"), std::to_string(level));
    // The price of the next level, by the same formula as in `Upgrade`: a spell at level 3 shows
    // 300. The two must change together.
    SetText(ChildText(card, "Cost"), std::to_string(level * 100));
    SetText(ChildText(card, "Mana"), engine::Format::Float(At(this->*s.mana, level)));
    std::string power = engine::Format::Float(At(this->*s.power, level));
    // ThunderStorm strikes twice with separate powers, so its label joins both with a plus sign.
    if (s.power2) power += "+" + engine::Format::Float(At(this->*s.power2, level));
    SetText(ChildText(card, "Power"), power);
}

// Rewrites the labels first and then sets the icons' brightness from the player's level.
void SK::RefreshSkillPanelUI() {
    for (int i = 0; i < kSpellCount; ++i) WriteCard(i);
    const int level = PlayerLevel();
    for (int i = 0; i < kSpellCount; ++i) {
        // Dimming changes only the look: Healing's icon has alpha 0.392 at player level 2 and 1 at
        // level 3. Whether a spell can be chosen is decided by `unlockLevels`, a separate list.
        if (kSpells[i].dimBelow == 0 || static_cast<size_t>(i) >= SkillerDummy.size()) continue;
        engine::Object* card = SkillerDummy[static_cast<size_t>(i)].Get();
        engine::Transform* icon = card ? card->transform().Find("Icon") : nullptr;
        if (engine::Image* image = icon ? icon->gameObject()->GetComponent<engine::Image>() : nullptr)
            image->color = engine::Color(1.f, 1.f, 1.f, level < kSpells[i].dimBelow ? 0.392f : 1.f);
    }
}

// Shows the unlocked entries and the first locked one, with the level it needs, and hides the
// later locked ones. With gates 1, 3, 6 and 9 at player level 4, the first two are open, the third
// reads "Level 6" and the fourth is hidden.
void SK::CheckSpellUnlocks() {
    OyuncuUI* stats = Stats();
    if (!stats || spellButtonsOrdered.empty()) return;
    const int level = stats->OyuncuLeveli;
    bool lockedShown = false;
    for (size_t i = 0; i < spellButtonsOrdered.size(); ++i) {
        engine::Object* entry = spellButtonsOrdered[i].Get();
        if (!entry) continue;
        // Recognised by object name and hidden at each level. It is skipped before the gate test,
        // so it does not use up the one locked place, but it still occupies its index and the
        // gates after it stay aligned.
        if (entry->name.find("FirePhoenix") != std::string::npos) {
            if (entry->activeSelf()) entry->SetActive(false);
            continue;
        }
        // Locked entries stay clickable too, so that a press reaches `Select` and the player is
        // told the level needed.
        if (auto* button = entry->GetComponent<engine::Button>()) button->interactable = true;
        // An entry beyond the end of the gate list has no gate, and its visibility is left as it
        // was.
        if (i >= unlockLevels.size()) continue;
        const int gate = unlockLevels[i];
        engine::Transform* info = entry->transform().Find("UnlockInfo");
        if (level < gate && !lockedShown) {
            entry->SetActive(true);
            if (info) {
                info->gameObject()->SetActive(true);
                engine::Text* label = nullptr;
                // Prefers the first rich-text label under the info object; without one, the first
                // text found is used.
                for (engine::Text* t : info->gameObject()->GetComponentsInChildren<engine::Text>(true))
                    if (t->richText) {
                        label = t;
                        break;
                    }
                if (!label) label = info->gameObject()->GetComponentInChildren<engine::Text>(true);
                SetText(label, FormatWith(LocalizedOr("UI_Level", "Level {0}"), gate));
            }
            // Set even when the entry has no info object, so that the next locked entry is hidden
            // all the same.
            lockedShown = true;
        } else if (level < gate) {
            entry->SetActive(false);
        } else {
            entry->SetActive(true);
            // The level note is left over from the time the entry was the locked one on show, so
            // it is switched off on unlocking.
            if (info) info->gameObject()->SetActive(false);
        }
    }
}

// Tells whether a spell may be selected and shows the level needed when it may not. The index is
// that of `kSpells` and the cards. Missing lists, cards or gates count as unlocked.
bool SK::CheckNewUnlockSystem(int legacyIndex) {
    // FirePhoenix is refused without a message, before the lists are looked at.
    if (legacyIndex == 5) return false;
    if (spellButtonsOrdered.empty() || legacyIndex < 0 || static_cast<size_t>(legacyIndex) >= SkillerDummy.size())
        return true;
    engine::Object* card = SkillerDummy[static_cast<size_t>(legacyIndex)].Get();
    if (!card) return true;
    // The ordered list can have another order than the cards, so the gate's index is found by
    // comparing objects.
    size_t i = 0;
    while (i < spellButtonsOrdered.size() && spellButtonsOrdered[i].Get() != card) ++i;
    if (i >= spellButtonsOrdered.size() || i >= unlockLevels.size()) return true;
    // The gate level itself is enough: with gate 6, level 5 is refused and level 6 passes.
    if (PlayerLevel() >= unlockLevels[i]) return true;
    ShowLevelRequired(unlockLevels[i]);
    return false;
}

void SK::ShowLevelRequired(int level) {
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->ShowGlobalFloatingText(FormatWith(LocalizedOr("UI_Warn_UnlockAtLevel", "Level {0} required"), level),
                                         engine::Color(1.f, 0.f, 0.f, 1.f), 3.f, 36);
}

// The click sounds before the gate is tested, so a refused press is heard too. A refusal leaves
// the earlier selection and the pointer untouched.
void SK::Select(int i) {
    PlaySound(3);
    if (!CheckNewUnlockSystem(i)) return;
    // Two members differ only in the case of their first letter: this one holds the spell's name,
    // the next the matching object from `Skiller`. They are set and cleared together.
    suAnkiSeciliSkill = kSpells[i].selection ? kSpells[i].selection : "";
    SuAnkiSeciliSkill =
        static_cast<size_t>(i) < Skiller.size() ? Skiller[static_cast<size_t>(i)] : engine::Ref<engine::Object>();
    engine::Object* pointer = Ok.Get();
    engine::Object* card =
        static_cast<size_t>(i) < SkillerDummy.size() ? SkillerDummy[static_cast<size_t>(i)].Get() : nullptr;
    if (pointer && card) {
        // The parent is changed first because the position that follows is relative to it: 10
        // units below the card's origin.
        pointer->transform().SetParent(&card->transform(), false);
        pointer->transform().SetLocalPosition({0.f, -10.f, 0.f});
    }
}

void SK::DummyBtnHealing_OnClick() { Select(0); }
void SK::DummyBtnThunderstorm_OnClick() { Select(1); }
void SK::DummyBtnFireFissure_OnClick() { Select(2); }
void SK::DummyBtnIceArrow_OnClick() { Select(3); }
void SK::DummyBtnMeteor_OnClick() { Select(4); }
void SK::DummyBtnFirePhoenix_OnClick() { Select(5); }
void SK::DummyBtnFireSword_OnClick() { Select(6); }
void SK::DummyBtnMagicShield_OnClick() { Select(7); }
// Holy power is row 9; row 8, FlameSprint, has no select handler here.
void SK::DummyBtnHolyPower_OnClick() { Select(9); }

// Ends the selection in the same way for each slot button. With neither a name nor an object
// selected, the press does nothing and makes no sound.
void SK::FillSlot() {
    if (suAnkiSeciliSkill.empty() && !SuAnkiSeciliSkill) return;
    PlaySound(2);
    suAnkiSeciliSkill.clear();
    SuAnkiSeciliSkill.Reset();
    // The pointer remains a child of the last card, so the 4000 units count from there; `Select`
    // brings it back.
    if (engine::Object* pointer = Ok.Get()) pointer->transform().SetLocalPosition({4000.f, 0.f, 0.f});
}

void SK::BtnDoldurSlot1_OnClick() { FillSlot(); }
void SK::BtnDoldurSlot2_OnClick() { FillSlot(); }
void SK::BtnDoldurSlot3_OnClick() { FillSlot(); }

// ---- upgrades ----

void SK::Upgrade(int i) {
    PlaySound(1);
    const Spell& s = kSpells[i];
    // A reference to the member, so the increment below changes the spell's level directly.
    int& level = this->*s.level;
    // Tested before the player is looked up, so this warning works without one. The flag hands the
    // text to Update, which switches it off again.
    if (level >= kMaxLevel) {
        if (engine::Text* t = SkillAzamiSeviyedeUyariText.Get()) t->SetEnabled(true);
        SkillAzamiUyarisiYapiliyorMu = true;
        return;
    }
    OyuncuUI* stats = Stats();
    if (!stats) return;
    // A spell may reach the player's level but not pass it: at player level 5 a level 4 spell can
    // rise to 5, and the next press ends in the warning below.
    if (level < stats->OyuncuLeveli) {
        // Worked out from the level before the raise: going from 3 to 4 costs 300. A score of
        // exactly 300 is enough and leaves 0.
        const int cost = level * 100;
        if (stats->SkorInt >= cost) {
            stats->SkorInt -= cost;
            // The new score and the new level are both put in the store before the single Save, so
            // the payment and what it bought are saved together.
            engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
            level += 1;
            engine::ProgressStore::SetInt(s.key, level);
            engine::ProgressStore::Save();
            AnalyticsManager::LogEventWithParams("skill_upgraded", {{"skill_name", s.analytics}, {"level", level}});
            WriteCard(i);
            // The wings' cooldown is held as a copy by the player's actions component and would
            // stay at the old level's value without this.
            if (i == kWings)
                if (OyuncuMekanikleriUI* actions = Actions())
                    actions->cdBuyuluKanatAzami = At(buyuluKanatSkillPowerlari, level);
        } else {
            // The reminder is held back while the not-enough-score text is showing; a text that
            // was not assigned counts as not showing.
            engine::Text* notEnough = YetersizSkorText.Get();
            if (!notEnough || !notEnough->enabled()) stats->TetikleBuyuluMarketHatirlatma("YetersizAltinHatirlatma");
        }
        return;
    }
    // An enabled text means the routine is still running. A second one would be cut short when the
    // first switches the text off.
    engine::Text* warning = LevelOyuncuLeveliniGecemezText.Get();
    if (!warning || !warning->enabled()) StartCoroutine(LevelOyuncuLeveliniGecemez());
}

void SK::BtnUpgradeHealing_OnClick() { Upgrade(0); }
void SK::BtnUpgradeThunderstorm_OnClick() { Upgrade(1); }
void SK::BtnUpgradeFireFissure_OnClick() { Upgrade(2); }
void SK::BtnUpgradeIceArrow_OnClick() { Upgrade(3); }
void SK::BtnUpgradeMeteor_OnClick() { Upgrade(4); }
void SK::BtnUpgradeFirePhoenix_OnClick() { Upgrade(5); }
void SK::BtnUpgradeFireSword_OnClick() { Upgrade(6); }
void SK::BtnUpgradeMagicShield_OnClick() { Upgrade(7); }
void SK::BtnUpgradeHolyPower_OnClick() { Upgrade(kWings); }

// Shows the level-limit text for 1.5 s. The wait is in real time because the open page sets the
// time scale to 0, and a scaled wait would not end until the page closed.
engine::Routine SK::LevelOyuncuLeveliniGecemez() {
    engine::Text* t = LevelOyuncuLeveliniGecemezText.Get();
    if (!t) co_return;
    t->SetEnabled(true);
    t->transform().SetAsLastSibling();
    co_await engine::WaitForSecondsRealtime(1.5f);
    // Fetched again after the wait, since the text may be gone by then and the earlier pointer
    // must not be used.
    if (engine::Text* again = LevelOyuncuLeveliniGecemezText.Get()) again->SetEnabled(false);
}

// ---- the page ----

void SK::PlaySound(int clipIndex) {
    engine::AudioSource* source = _audioSource.Get();
    // A missing source, an index outside the list or an empty clip means silence, not an error.
    // The indices used here are 0 for opening the page, 1 for upgrading, 2 for a slot and 3 for a
    // card.
    if (!source || clipIndex < 0 || static_cast<size_t>(clipIndex) >= sfxButton.size() || !sfxButton[clipIndex]) return;
    // One source plays these sounds, so a new click replaces the clip of the one before.
    source->clip = sfxButton[static_cast<size_t>(clipIndex)];
    source->Play();
}

// Opens the page by closing or parking what was in front, then showing this page and recording it
// as the selected tab. A missing menu, page or pointer skips just its own step.
void SK::BtnSkillPanel_OnClick() {
    PlaySound(0);
    ::GenelMenuManager* menu = GenelMenuManager.Get();
    ::StatEkraniKontrol* statPage = menu ? menu->StatEkraniKontrol.Get() : nullptr;
    // The stat page is closed by its own method only when the game panel is away from the origin;
    // for the other case its flag is still cleared further down.
    if (engine::Object* game = GamePanel.Get(); game && game->transform().localPosition() != engine::Vec3::zero)
        CloseStatPageIfOpen(statPage);
    RefreshSkillPanelUI();
    // Set after the stat page has been closed, so the game stands still whatever that call does to
    // the time scale.
    engine::Time::timeScale = 0.f;

    engine::Object* page = SkillSecmeEkrani.Get();
    if (engine::Object* pointer = Ok.Get()) {
        // Takes the pointer off the card it last marked and moves it to the position used for
        // parked pages, so the page opens with no card pointed at.
        if (page) pointer->transform().SetParent(&page->transform(), false);
        pointer->transform().SetLocalPosition(cokUzakKonum);
    }
    if (menu) {
        engine::Object* tabs = menu->GenelMenuPanel.Get();
        // The index still names the tab shown until now; it is checked against the child count
        // before use.
        const int tab = menu->seciliPanelIndexi;
        if (tabs && tab >= 0 && tab < tabs->transform().childCount())
            Park(tabs->transform().GetChild(tab)->gameObject(), cokUzakKonum);
    }
    // Must follow the parking: if the tab just parked is this same page, these lines bring it
    // back.
    if (page) {
        page->SetActive(true);
        page->transform().SetLocalPosition(engine::Vec3::zero);
    }
    // Written only now because the parking above needed the old index.
    if (menu) menu->seciliPanelIndexi = 1;
    ClearStatPageFlag(statPage);

    if (OyuncuUI* stats = Stats()) stats->KapatUpgradeHatirlatma();
    // From here on Update refreshes the score total each frame.
    skillSecmeEkraniAcikMi = true;
    engine::TouchControls::SetAllEnabled("Touchpad", false);
    engine::TouchControls::SetAllEnabled("Joystick", false);
}

// Closes the page. The pointer goes back under the page first, so that it leaves together with it.
void SK::GecisYapSkillPanelden() {
    engine::Object* page = SkillSecmeEkrani.Get();
    if (engine::Object* pointer = Ok.Get()) {
        if (page) pointer->transform().SetParent(&page->transform(), false);
        pointer->transform().SetLocalPosition(engine::Vec3::zero);
    }
    // Sets normal speed outright; the scale from before the page was opened is not remembered.
    engine::Time::timeScale = 1.f;
    // `Park` accepts a missing page, so the time scale and the flag are reset in that case as
    // well.
    Park(page, cokUzakKonum);
    skillSecmeEkraniAcikMi = false;
}
