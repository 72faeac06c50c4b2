/*
 * Raises the player's eight stats for gold and runs the menu page that shows them. Start finds the
 * player's components, then Yukle fills levels and values from the progress store. Each button
 * handler below passes Upgrade an index into kRows, and the same index picks the entry in Statlar,
 * so table, handlers and panel entries must keep one order. An upgrade charges the gold, raises
 * and saves the level, then has the inventory recompute the totals. While the page is open, Update
 * derives the costs from the level texts the entries show.
 */
#include "game/spells/StatEkraniKontrol.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/GenelMenuManager.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

using SE = StatEkraniKontrol;

// The player's components and the audio source are not registered, since Start looks them up.
// Whatever value a registered level receives is replaced when Yukle reads the store.
ENGINE_REGISTER(StatEkraniKontrol) {
    t.Field("canLeveli", &SE::canLeveli)
        .Field("manaLeveli", &SE::manaLeveli)
        .Field("criticalChanceLeveli", &SE::criticalChanceLeveli)
        .Field("canYenilenmeLeveli", &SE::canYenilenmeLeveli)
        .Field("manaYenilenmeLeveli", &SE::manaYenilenmeLeveli)
        .Field("criticalDamageLeveli", &SE::criticalDamageLeveli)
        .Field("saldiriHasariLeveli", &SE::saldiriHasariLeveli)
        .Field("savunmaLeveli", &SE::savunmaLeveli)
        .Field("GenelMenuManager", &SE::GenelMenuManager)
        .Field("StatPanel", &SE::StatPanel)
        .Field("GamePanel", &SE::GamePanel)
        .Field("sfxButton", &SE::sfxButton)
        .Field("YetersizAltinText", &SE::YetersizAltinText)
        .Field("LevelOyuncuLeveliniGecemezText", &SE::LevelOyuncuLeveliniGecemezText)
        .Field("txtToplamAltinStatPanel", &SE::txtToplamAltinStatPanel)
        .Field("GetMore", &SE::GetMore)
        .Field("Statlar", &SE::Statlar)
        .Method("BtnStatPanel_OnClick", &SE::BtnStatPanel_OnClick)
        .Method("GecisYapStatPanelden", &SE::GecisYapStatPanelden)
        .Method("GecStatPaneldenGamePanele", &SE::GecStatPaneldenGamePanele)
        .Method("BtnCanUpgrade_OnClick", &SE::BtnCanUpgrade_OnClick)
        .Method("BtnManaUpgrade_OnClick", &SE::BtnManaUpgrade_OnClick)
        .Method("BtnCriticalChanceUpgrade_OnClick", &SE::BtnCriticalChanceUpgrade_OnClick)
        .Method("BtnCanYenilenmeUpgrade_OnClick", &SE::BtnCanYenilenmeUpgrade_OnClick)
        .Method("BtnManaYenilenmeUpgrade_OnClick", &SE::BtnManaYenilenmeUpgrade_OnClick)
        .Method("BtnCriticalDamageUpgrade_OnClick", &SE::BtnCriticalDamageUpgrade_OnClick)
        .Method("BtnADUpgrade_OnClick", &SE::BtnADUpgrade_OnClick)
        .Method("BtnDPUpgrade_OnClick", &SE::BtnDPUpgrade_OnClick)
        .Method("BtnStaminaUpgrade_OnClick", &SE::BtnStaminaUpgrade_OnClick)
        .Method("BtnStaminaYenilenmeUpgrade_OnClick", &SE::BtnStaminaYenilenmeUpgrade_OnClick);
}

namespace {
// One stat of the panel: its level with its key, and the stored value an upgrade raises.
struct StatRow {
    // A pointer to member, so one constant table serves the panel; it is applied with
    // this->*r.level.
    int SE::*level;
    const char* levelKey;
    // At most one of the two value pointers is set in a row, and it decides which object the step
    // is added to.
    float OyuncuUI::*recordValue;             // a value of the stats record, or
    float OyuncuMekanikleriUI::*actionValue;  // one of the action controller, or neither
    const char* valueKey;
    // Added to the value once per upgrade: maximum health at its default of 100 becomes 102 after
    // one.
    float step;
};
// The rows at index 2 and 5 have no stored value, so their valueKey stays null and must not reach
// the store; raising them changes the level alone.
const StatRow kRows[8] = {
    {&SE::canLeveli, "CanLeveli", &OyuncuUI::OyuncuAzamiCani, nullptr, "AzamiCan", 2.f},
    {&SE::manaLeveli, "ManaLeveli", &OyuncuUI::OyuncuAzamiManasi, nullptr, "AzamiMana", 2.f},
    {&SE::criticalChanceLeveli, "CriticalChanceLeveli", nullptr, nullptr, nullptr, 0.f},
    {&SE::canYenilenmeLeveli, "CanYenilenmeLeveli", &OyuncuUI::canYenilemeKatsayisi, nullptr, "CanYenilenme", 0.05f},
    {&SE::manaYenilenmeLeveli, "ManaYenilenmeLeveli", &OyuncuUI::manaYenilemeKatsayisi, nullptr, "ManaYenilenme",
     0.05f},
    {&SE::criticalDamageLeveli, "CriticalDamageLeveli", nullptr, nullptr, nullptr, 0.f},
    {&SE::saldiriHasariLeveli, "SaldiriHasariLeveli", nullptr, &OyuncuMekanikleriUI::saldiriHasari, "SaldiriHasari",
     0.5f},
    {&SE::savunmaLeveli, "SavunmaLeveli", nullptr, &OyuncuMekanikleriUI::savunmaPuani, "SavunmaPuani", 0.5f},
};

// Null when the entry is missing or has too few children, so callers test the result instead of
// the panel's layout.
engine::Text* ChildText(engine::Object* entry, int child) {
    if (!entry || entry->transform().childCount() <= child) return nullptr;
    return entry->transform().GetChild(child)->gameObject()->GetComponent<engine::Text>();
}

// Moves the object away as well as deactivating it. The position matters too: BtnStatPanel_OnClick
// reads GamePanel's local position to tell whether that panel is in place.
void Park(engine::Object* o, const engine::Vector3& at) {
    if (!o) return;
    o->SetActive(false);
    o->transform().SetLocalPosition(at);
}
}  // namespace

// Falls back to the hub's player while the cached reference is empty, for calls made before Start.
// Being const, it does not store what it finds, so the lookup repeats on each such call.
OyuncuUI* SE::Stats() const {
    if (oyuncuUI) return oyuncuUI.Get();
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    return player ? player->GetComponent<OyuncuUI>() : nullptr;
}

// Applies the two conditions Upgrade checks, so both must change together. A stat at level 3 under
// a player at level 5 costs 2 * 75 + 100 = 250, and exactly 250 gold is enough.
bool SE::IsAnyStatUpgradeable() const {
    const OyuncuUI* stats = Stats();
    if (!stats) return false;
    for (const StatRow& r : kRows) {
        const int level = this->*r.level;
        if (level < stats->OyuncuLeveli && stats->SkorInt >= GetUpgradeCost(level)) return true;
    }
    return false;
}

void SE::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    if (GameManager* hub = GameManager::Instance.Get())
        if (engine::Object* player = hub->oyuncu.Get()) {
            // Both references must be set before Yukle runs: it writes attack and defence only
            // through the cached action controller, which has no fallback like the one in Stats.
            oyuncuUI = player->GetComponent<OyuncuUI>();
            oyuncuMekanikleriUI = player->GetComponent<OyuncuMekanikleriUI>();
        }
    Yukle();
}

void SE::WriteLevelText(int entry) {
    // The cast turns a negative index into a huge one, so this one test rejects both ends. A panel
    // with fewer than eight entries just leaves the rest unwritten.
    if (static_cast<size_t>(entry) >= Statlar.size()) return;
    if (engine::Text* t = ChildText(Statlar[static_cast<size_t>(entry)].Get(), 2))
        t->text = std::to_string(this->*kRows[entry].level);
}

// Does nothing without a hub or an inventory, in which case the values keep what was last written
// to them.
void SE::RecomputeTotals() {
    if (GameManager* hub = GameManager::Instance.Get())
        if (Inventory* inventory = hub->inventory.Get()) inventory->UpdateStatTextsPublic();
}

void SE::Yukle() {
    using engine::ProgressStore;
    // A level missing from the store starts at 1, the level for which GetUpgradeCost gives its
    // base price of 100.
    for (const StatRow& r : kRows) this->*r.level = ProgressStore::GetInt(r.levelKey, 1);
    staminaLeveli = ProgressStore::GetInt("StaminaLeveli", 1);
    staminaYenilenmeLeveli = ProgressStore::GetInt("StaminaYenilenmeLeveli", 1);
    if (OyuncuUI* stats = Stats()) {
        stats->OyuncuAzamiCani = ProgressStore::GetFloat("AzamiCan", 100.f);
        stats->OyuncuAzamiManasi = ProgressStore::GetFloat("AzamiMana", 100.f);
        stats->OyuncuAzamiStaminasi = ProgressStore::GetFloat("AzamiStamina", 100.f);
        stats->canYenilemeKatsayisi = ProgressStore::GetFloat("CanYenilenme", 0.15f);
        stats->manaYenilemeKatsayisi = ProgressStore::GetFloat("ManaYenilenme", 1.f);
        stats->staminaYenilemeKatsayisi = ProgressStore::GetFloat("StaminaYenilenme", 1.f);
    }
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) {
        actions->saldiriHasari = ProgressStore::GetFloat("SaldiriHasari", 10.f);
        actions->savunmaPuani = ProgressStore::GetFloat("SavunmaPuani", 0.f);
    }
    for (int e = 0; e < 8; ++e) WriteLevelText(e);
    // After the stored values: the totals from the levels, equipment and talents are what count.
    RecomputeTotals();
}

// Both refusals return before anything is changed or saved. The click sound comes first, so a
// refused upgrade is heard as well.
void SE::Upgrade(int entry) {
    if (engine::AudioSource* source = audioSource.Get(); source && sfxButton.size() > 1 && sfxButton[1])
        source->PlayOneShot(sfxButton[1]);
    OyuncuUI* stats = Stats();
    if (!stats) return;
    const StatRow& r = kRows[entry];
    int& level = this->*r.level;
    // A stat may reach the player's level but not pass it: at player level 5, a stat at 4 can
    // still go to 5, and then it stops.
    if (level >= stats->OyuncuLeveli) {
        engine::Text* warning = LevelOyuncuLeveliniGecemezText.Get();
        // Not started again while the text is showing, or the earlier routine would switch off the
        // later warning too soon.
        if (!warning || !warning->enabled()) StartCoroutine(LevelOyuncuLeveliniGecemez());
        return;
    }
    // Taken before the level rises, since the price belongs to the level being left: going from 2
    // to 3 costs 1 * 70 + 100 = 170.
    const int cost = GetUpgradeCost(level);
    if (stats->SkorInt < cost) {
        engine::Text* notEnough = YetersizAltinText.Get();
        if (!notEnough || !notEnough->enabled()) stats->TetikleBuyuluMarketHatirlatma("YetersizAltinHatirlatma");
        return;
    }
    using engine::ProgressStore;
    stats->SkorInt -= cost;
    ProgressStore::SetInt("SkorInt", stats->SkorInt);
    float* value = r.recordValue                          ? &(stats->*r.recordValue)
                   : r.actionValue && oyuncuMekanikleriUI ? &(oyuncuMekanikleriUI.Get()->*r.actionValue)
                                                          : nullptr;
    // Null for a row that has neither pointer, so the store is never called with that row's null
    // valueKey.
    if (value) {
        *value += r.step;
        ProgressStore::SetFloat(r.valueKey, *value);
    }
    // The level is a reference into this component, so the raise is already visible to
    // WriteLevelText and to the recompute, which has to come after it.
    level += 1;
    ProgressStore::SetInt(r.levelKey, level);
    WriteLevelText(entry);
    RecomputeTotals();
}

void SE::BtnCanUpgrade_OnClick() { Upgrade(0); }
void SE::BtnManaUpgrade_OnClick() { Upgrade(1); }
void SE::BtnCriticalChanceUpgrade_OnClick() { Upgrade(2); }
void SE::BtnCanYenilenmeUpgrade_OnClick() { Upgrade(3); }
void SE::BtnManaYenilenmeUpgrade_OnClick() { Upgrade(4); }
void SE::BtnCriticalDamageUpgrade_OnClick() { Upgrade(5); }
void SE::BtnADUpgrade_OnClick() { Upgrade(6); }
void SE::BtnDPUpgrade_OnClick() { Upgrade(7); }

// Shows 0 while the player's record cannot be found.
std::string SE::AyarlaToplamAltinText() const {
    const OyuncuUI* stats = Stats();
    return engine::Format::Thousands(stats ? stats->SkorInt : 0);
}

engine::Routine SE::LevelOyuncuLeveliniGecemez() {
    engine::Text* t = LevelOyuncuLeveliniGecemezText.Get();
    if (!t) co_return;
    t->SetEnabled(true);
    t->transform().SetAsLastSibling();
    // Real time is needed because opening the page sets the time scale to 0, and a wait on scaled
    // time would not end.
    co_await engine::WaitForSecondsRealtime(1.5f);
    // The reference is resolved again after the wait, as the text may have been destroyed in the
    // meantime.
    if (engine::Text* again = LevelOyuncuLeveliniGecemezText.Get()) again->SetEnabled(false);
}

void SE::Update() {
    if (!statEkraniAcikMi) return;
    // Each cost follows the level its entry shows.
    for (auto& ref : Statlar) {
        engine::Object* entry = ref.Get();
        engine::Text* levelText = ChildText(entry, 2);
        engine::Text* costText = ChildText(entry, 4);
        if (!levelText || !costText) continue;
        // The price comes from the text and not from the level field, so an entry beyond the eight
        // rows is priced too. A shown "12" gives 11 * 120 + 100 = 1420.
        int shown = 1;
        try {
            shown = std::stoi(levelText->text);
        } catch (...) {
            // Text that is no number, or one too large for an int, leaves that entry's cost as it
            // was and the loop goes on.
            continue;
        }
        const std::string cost = std::to_string(GetUpgradeCost(shown));
        // Written only on a difference, so an unchanged price does not touch the text every frame.
        if (costText->text != cost) costText->text = cost;
    }
    if (engine::Text* gold = txtToplamAltinStatPanel.Get()) gold->text = AyarlaToplamAltinText();
}

// ---- the panel ----

void SE::BtnStatPanel_OnClick() {
    ::GenelMenuManager* menu = GenelMenuManager.Get();
    SkillSecmeEkraniKontrol* spells = SkillSecmeEkraniKontrol::Instance.Get();
    // A GamePanel away from the origin means the menu is already up, and only then is an open
    // spell page closed through its own method.
    if (engine::Object* game = GamePanel.Get(); game && game->transform().localPosition() != engine::Vec3::zero)
        if (spells && spells->skillSecmeEkraniAcikMi) spells->GecisYapSkillPanelden();
    engine::Time::timeScale = 0.f;
    if (menu) {
        engine::Object* tabs = menu->GenelMenuPanel.Get();
        const int tab = menu->seciliPanelIndexi;
        // The index is checked against the tabs that exist. Parking comes before the page is
        // shown; in the other order, a selected tab that is this very page would be hidden again.
        if (tabs && tab >= 0 && tab < tabs->transform().childCount())
            Park(tabs->transform().GetChild(tab)->gameObject(), cokUzakKonum);
    }
    if (engine::Object* page = StatPanel.Get()) {
        page->SetActive(true);
        page->transform().SetLocalPosition(engine::Vec3::zero);
    }
    if (menu) menu->seciliPanelIndexi = 0;
    if (spells) spells->skillSecmeEkraniAcikMi = false;
    if (OyuncuUI* stats = Stats()) stats->KapatUpgradeHatirlatma();
    statEkraniAcikMi = true;
    // Both control groups stay off until GecStatPaneldenGamePanele turns them on.
    engine::TouchControls::SetAllEnabled("Touchpad", false);
    engine::TouchControls::SetAllEnabled("Joystick", false);
}

// Hides the page without giving the touch controls back, so a caller returning to the game needs
// GecStatPaneldenGamePanele instead.
void SE::GecisYapStatPanelden() {
    Park(StatPanel.Get(), cokUzakKonum);
    statEkraniAcikMi = false;
}

void SE::GecStatPaneldenGamePanele() {
    GecisYapStatPanelden();
    engine::TouchControls::SetAllEnabled("Touchpad", true);
    engine::TouchControls::SetAllEnabled("Joystick", true);
}
