/*
 * Runs the tower as a loop of spawning, counting kills, rewarding and reloading. DusmanlariOlustur
 * reads the stored level, fills the HUD, picks the arena and spawns the enemies. KontrolEtMobOlum
 * counts deaths until the wave's count is met, then stores the next level and raises the flag that
 * both buttons check. The next-level button starts a timed screen, which Update runs down before
 * calling DusmanlariOlustur again. Until that call buyuluKuleSeviyesi stays on the cleared wave,
 * so the reward and the HUD are worked out from the same level.
 */
#include "game/combat/BuyuluKuleSpawner.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/combat/dolan.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

using engine::Vector3;

ENGINE_REGISTER(BuyuluKuleSpawner) {
    t.Field("Bolumler", &BuyuluKuleSpawner::Bolumler)
        .Field("SeviyeBitisSesi", &BuyuluKuleSpawner::SeviyeBitisSesi)
        .Field("Oyuncu", &BuyuluKuleSpawner::Oyuncu)
        .Field("KameraCark", &BuyuluKuleSpawner::KameraCark)
        .Field("SahteGecisEkrani", &BuyuluKuleSpawner::SahteGecisEkrani)
        .Field("GamePanel", &BuyuluKuleSpawner::GamePanel)
        .Field("KuleSeviyesiText", &BuyuluKuleSpawner::KuleSeviyesiText)
        .Field("KalanDusmanSayisiText", &BuyuluKuleSpawner::KalanDusmanSayisiText)
        .Field("KazanilacakAltinText", &BuyuluKuleSpawner::KazanilacakAltinText)
        .Field("KazanilacakCanPotText", &BuyuluKuleSpawner::KazanilacakCanPotText)
        .Field("KazanilacakManaPotText", &BuyuluKuleSpawner::KazanilacakManaPotText)
        .Field("OdulAlButonu", &BuyuluKuleSpawner::OdulAlButonu)
        .Field("SonrakiSeviyeyeGecButonu", &BuyuluKuleSpawner::SonrakiSeviyeyeGecButonu)
        .Field("MobSablonlari", &BuyuluKuleSpawner::MobSablonlari)
        .Field("mobCanlari", &BuyuluKuleSpawner::mobCanlari)
        .Field("mobHasarlari", &BuyuluKuleSpawner::mobHasarlari)
        .Field("levelOdulleri", &BuyuluKuleSpawner::levelOdulleri)
        .Field("canPotuOdulleri", &BuyuluKuleSpawner::canPotuOdulleri)
        .Field("manaPotuOdulleri", &BuyuluKuleSpawner::manaPotuOdulleri)
        .Field("MobMiktarlari", &BuyuluKuleSpawner::MobMiktarlari)
        .Field("mobAdlari", &BuyuluKuleSpawner::mobAdlari)
        .Field("bolum", &BuyuluKuleSpawner::bolum)
        .Method("DusmanlariOlustur", &BuyuluKuleSpawner::DusmanlariOlustur)
        .Method("KontrolEtMobOlum", &BuyuluKuleSpawner::KontrolEtMobOlum)
        .Method("BtnOdulAl_OnClick", &BuyuluKuleSpawner::BtnOdulAl_OnClick)
        .Method("BtnSonrakiSeviye_OnClick", &BuyuluKuleSpawner::BtnSonrakiSeviye_OnClick);
}

namespace {
// The pose taken on entering an arena. player is a position, while yaw and camera are angles: the
// hero is turned about the vertical axis only, and camera is given to the rig as Euler angles.
struct Arena {
    Vector3 player;
    float yaw;
    Vector3 camera;
};
// Indexed by bolum - 1, so the order must match both the numbers ArenaOf returns and the order of
// Bolumler.
const Arena kArenas[3] = {{{325.6236f, 78.356f, -63.77221f}, 208.78f, {16.69f, 199.91f, 6.68f}},
                          {{1360.53f, -14.9f, 122.31f}, 178.f, {28.22002f, 168.5146f, 0.f}},
                          {{-731.07f, -39.94f, -9.12f}, 342.66f, {28.1f, 346.84f, 0.f}}};
// The mana line moves up to the first position when a wave gives no healing potions, so no gap is
// left.
const Vector3 kFirstPotionLine(-6.6f, -61.8f, 0.f);
const Vector3 kSecondPotionLine(-6.6f, -83.3f, 0.f);
const Vector3 kParked(0.f, 4000.f, 0.f);
// Added per unscaled second: over the 3 s wait it comes to about 0.79 of the bar.
constexpr float kLoadingFillPerSecond = 0.264f;

// An index outside the list yields 0, so the authored lists may differ in length without a read
// out of bounds.
int At(const std::vector<int>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : 0;
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* x = t.Get()) x->text = s;
}

void Place(const engine::Ref<engine::Text>& t, const Vector3& p) {
    if (engine::Text* x = t.Get()) x->transform().SetLocalPosition(p);
}

// The fill image is found by position alone: third child of the screen, then third child of that.
// Reordering the screen's children breaks the lookup; too few of them gives null, which the
// callers check.
engine::Image* LoadingFill(engine::Object* screen) {
    if (!screen || screen->transform().childCount() < 3) return nullptr;
    engine::Transform* inner = screen->transform().GetChild(2);
    if (inner->childCount() < 3) return nullptr;
    return inner->GetChild(2)->gameObject()->GetComponent<engine::Image>();
}
}  // namespace

int BuyuluKuleSpawner::ArenaOf(int level) {
    // The second modulo lifts a negative remainder into 0..8. Waves 7, 8 and 9 leave 7, 8 and 0,
    // which all fall through to arena 3; wave 10 leaves 1 and is back in arena 1.
    int m = ((level % 9) + 9) % 9;
    if (m >= 1 && m <= 3) return 1;
    if (m >= 4 && m <= 6) return 2;
    return 3;
}

// A pure function of the level and the authored lists, so callers recompute the wave instead of
// keeping a copy. Levels below 1 are read as wave 1.
BuyuluKuleSpawner::Wave BuyuluKuleSpawner::WaveOf(int level) const {
    Wave w;
    if (level < 1) level = 1;
    // Rows count from zero: wave 30 uses row 29, wave 31 wraps to 30 % 30 = row 0, and wave 60
    // reaches row 29 again.
    w.row = level <= kTableRows ? level - 1 : (level - 1) % kTableRows;
    w.count = At(MobMiktarlari, w.row);
    if (level <= kTableRows) {
        w.health = At(mobCanlari, w.row);
        w.hit = At(mobHasarlari, w.row);
        w.gold = At(levelOdulleri, w.row);
        w.healPotions = At(canPotuOdulleri, w.row);
        w.manaPotions = At(manaPotuOdulleri, w.row);
    } else {
        // Wave 31 gets 25 * 31 + 250 = 1025 health and 41 hit. Health and hit are per enemy, gold
        // is for the whole wave. At kMaxLevel the largest result is 25000250, which still fits an
        // int.
        w.health = 25 * level + 250;
        w.hit = level + 10;
        w.gold = 25 * level + 250;
        w.healPotions = 4;
        w.manaPotions = 4;
    }
    return w;
}

void BuyuluKuleSpawner::Start() {
    // The hero and the HUD kept from the realm replace the tower's own copies at load: they are the
    // ones to place and to hide behind the loading screen.
    if (GameManager* hub = GameManager::Instance.Get()) {
        if (hub->oyuncu) Oyuncu = hub->oyuncu;
        if (hub->KameraCark) KameraCark = hub->KameraCark;
    }
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get(); hud && hud->GamePanel) GamePanel = hud->GamePanel;
    audio_ = GetComponent<engine::AudioSource>();
    // Must come after the references are swapped, since it moves the hero and turns the camera rig
    // at once.
    DusmanlariOlustur();
}

void BuyuluKuleSpawner::DusmanlariOlustur() {
    // Gathered first and detached afterwards, because removing a child while walking the list
    // would shift the indices still to be read. Only children with a HasarVer are taken, which
    // leaves the spawn points alone.
    std::vector<engine::Object*> leftovers;
    const int children = transform().childCount();
    for (int i = std::max(0, children - 5); i < children; ++i)
        if (engine::Object* c = transform().GetChild(i)->gameObject(); c->GetComponent<HasarVer>())
            leftovers.push_back(c);
    for (engine::Object* c : leftovers) {
        // Detaching takes the enemy out of the child list at once, whenever Destroy itself takes
        // effect.
        c->transform().SetParent(nullptr);
        engine::Destroy(c);
    }

    kesilenMobSayisi = 0;
    bolumTamamlandiMi = false;
    odulAlindiMi = false;
    // A stored level out of reason would overflow the formulas of the waves after the table.
    buyuluKuleSeviyesi = std::clamp(engine::ProgressStore::GetInt("BuyuluKuleSeviyesi", 1), 1, kMaxLevel);
    // The level has to be settled before this point: the wave, the remaining count, the reward
    // texts and the arena all depend on it.
    const Wave w = WaveOf(buyuluKuleSeviyesi);
    SetText(KuleSeviyesiText, VyLocalization::Get("Wave") + " : " + std::to_string(buyuluKuleSeviyesi));
    UpdateRemaining();
    ShowRewardTexts(w);
    ShowClaimButton(false);
    // Sets bolum, from which SpawnWave works out its spawn points, so the two calls cannot change
    // places.
    EnterArena();
    SpawnWave(w);
}

void BuyuluKuleSpawner::UpdateRemaining() {
    const Wave w = WaveOf(buyuluKuleSeviyesi);
    SetText(KalanDusmanSayisiText,
            VyLocalization::Get("KalanDusmanlar") + ": " + std::to_string(w.count - kesilenMobSayisi));
}

void BuyuluKuleSpawner::ShowRewardTexts(const Wave& w) {
    const std::string gold = VyLocalization::Get("Altin");
    const std::string heal = VyLocalization::Get("CanPotu");
    const std::string mana = VyLocalization::Get("ManaPotu");
    SetText(KazanilacakAltinText, std::to_string(w.gold) + " " + gold);
    // Waves past the table have fixed potions and always use the two-line layout. A table wave
    // without healing potions blanks that line and moves the mana line up.
    if (buyuluKuleSeviyesi > kTableRows || w.healPotions != 0) {
        SetText(KazanilacakCanPotText, std::to_string(w.healPotions) + " " + heal);
        Place(KazanilacakCanPotText, kFirstPotionLine);
        Place(KazanilacakManaPotText, kSecondPotionLine);
    } else {
        SetText(KazanilacakCanPotText, "");
        Place(KazanilacakManaPotText, kFirstPotionLine);
    }
    SetText(KazanilacakManaPotText, w.manaPotions != 0 ? std::to_string(w.manaPotions) + " " + mana : std::string());
}

// The character controller is off while the transform is written, so that it does not work against
// the jump. It is switched back on only if it was on before, which keeps a deliberately disabled
// controller disabled.
void BuyuluKuleSpawner::PlacePlayer(const Vector3& position, float yaw) {
    engine::Object* hero = Oyuncu.Get();
    if (!hero) return;
    auto* body = hero->GetComponent<engine::CharacterController>();
    bool wasOn = body && body->enabled();
    if (wasOn) body->SetEnabled(false);
    hero->transform().SetPositionAndRotation(position, engine::Quat::Euler(Vector3(0.f, yaw, 0.f)));
    if (wasOn) body->SetEnabled(true);
}

void BuyuluKuleSpawner::EnterArena() {
    bolum = ArenaOf(buyuluKuleSeviyesi);
    // Within the array because ArenaOf returns only 1, 2 or 3.
    const Arena& a = kArenas[bolum - 1];
    PlacePlayer(a.player, a.yaw);
    if (engine::Object* rig = KameraCark.Get()) rig->transform().SetEulerAngles(a.camera);
    // Shows the current arena's scenery and hides the rest; empty entries are skipped but still
    // hold their index.
    for (size_t i = 0; i < Bolumler.size(); ++i)
        if (engine::Object* scenery = Bolumler[i].Get()) scenery->SetActive(static_cast<int>(i) == bolum - 1);
}

void BuyuluKuleSpawner::SpawnWave(const Wave& w) {
    // With no valid template for the row, nothing is spawned.
    if (w.row < 0 || w.row >= static_cast<int>(MobSablonlari.size()) ||
        !MobSablonlari[static_cast<size_t>(w.row)].valid())
        return;
    const engine::Template& mob = MobSablonlari[static_cast<size_t>(w.row)];
    // Integer division, guarded against an empty wave: 1025 gold over 4 enemies gives each 256,
    // and the remainder of 1 is dropped.
    const int share = w.count > 0 ? w.gold / w.count : 0;
    for (int i = 0; i < w.count; ++i) {
        // Each arena owns five consecutive children: arena 1 starts at 0, arena 2 at 5 and arena 3
        // at 10, so the third enemy (i = 2) in arena 2 stands at child 7.
        int pointIndex = i + 5 * bolum - 5;
        if (pointIndex < 0 || pointIndex >= transform().childCount()) continue;
        Vector3 at = transform().GetChild(pointIndex)->position();
        engine::Object* e = engine::Instantiate(mob, at, engine::Quaternion(1, 0, 0, 0));
        if (!e) continue;
        if (HasarVer* h = e->GetComponent<HasarVer>()) {
            // The same share serves as both score and experience.
            h->Skor = share;
            h->TecrubeDegeri = share;
            h->skirmishModdaMi = true;
            // Current and maximum health are set together, so the enemy starts full whatever its
            // template holds.
            h->Can = h->azamiCan = static_cast<float>(w.health);
        }
        if (OyuncuHasarAl* hit = e->GetComponent<OyuncuHasarAl>()) hit->dusmanHasari = static_cast<float>(w.hit);
        if (dolan* wander = e->GetComponent<dolan>()) wander->mobIndexi = i;
        // Enemies join after the spawn points, so the points keep their child indices.
        e->transform().SetParent(&transform(), true);
    }
}

// Hides the button by shrinking it to zero size rather than deactivating it; the first child, its
// caption, is resized along with it.
void BuyuluKuleSpawner::ShowClaimButton(bool shown) {
    engine::RectTransform* button = OdulAlButonu.Get();
    if (!button) return;
    engine::Vector2 size = shown ? engine::Vector2(160.f, 30.f) : engine::Vector2(0.f, 0.f);
    button->SetSizeDelta(size);
    if (button->transform().childCount() > 0)
        if (auto* caption = button->transform().GetChild(0)->gameObject()->GetComponent<engine::RectTransform>())
            caption->SetSizeDelta(size);
}

void BuyuluKuleSpawner::KontrolEtMobOlum() {
    ++kesilenMobSayisi;
    UpdateRemaining();
    // An exact match makes the completion steps run once, on the kill that reaches the count.
    if (kesilenMobSayisi != WaveOf(buyuluKuleSeviyesi).count) return;
    bolumTamamlandiMi = true;
    if (engine::AudioSource* a = audio_.Get()) {
        a->clip = nullptr;
        a->clip = SeviyeBitisSesi;
        a->Play();
    }
    ShowClaimButton(true);
    // Only the store moves on here. buyuluKuleSeviyesi keeps the cleared wave's number, which
    // BtnOdulAl_OnClick needs to work out that wave's potions.
    engine::ProgressStore::SetInt("BuyuluKuleSeviyesi", buyuluKuleSeviyesi + 1);
    engine::ProgressStore::Save();
}

void BuyuluKuleSpawner::BtnOdulAl_OnClick() {
    // Set before the potions are handed out, odulAlindiMi turns away further clicks until the next
    // wave clears it.
    if (!bolumTamamlandiMi || odulAlindiMi) return;
    odulAlindiMi = true;
    const Wave w = WaveOf(buyuluKuleSeviyesi);
    if (GameManager* hub = GameManager::Instance.Get()) {
        if (w.healPotions > 0) hub->AddHealthPotion(w.healPotions);
        if (w.manaPotions > 0) hub->AddManaPotion(w.manaPotions);
    }
    ShowClaimButton(false);
}

void BuyuluKuleSpawner::BtnSonrakiSeviye_OnClick() {
    // bolumTamamlandiMi stays true while the screen is up, so the second flag is what keeps
    // another click from restarting the timer.
    if (!bolumTamamlandiMi || sahteGecisEkraniAktifMi) return;
    sahteGecisEkraniAktifMi = true;
    sayacSahteGecisEkrani = 0.f;
    if (engine::Object* screen = SahteGecisEkrani.Get()) {
        screen->transform().SetLocalPosition(Vector3(0.f));
        screen->SetActive(true);
        if (engine::Image* fill = LoadingFill(screen)) fill->SetFillAmount(0.f);
    }
    if (engine::Object* panel = GamePanel.Get()) panel->SetActive(false);
}

void BuyuluKuleSpawner::Update() {
    // In debug builds, L stores level 90. The running wave is unaffected until DusmanlariOlustur
    // next reads the store.
    if (engine::Application::isDebugBuild && engine::Input::GetKey(engine::KeyCode::L))
        engine::ProgressStore::SetInt("BuyuluKuleSeviyesi", 90);
    if (!sahteGecisEkraniAktifMi) return;
    // Unscaled time keeps the loading screen moving even when the game's time scale is zero.
    const float udt = engine::Time::unscaledDeltaTime;
    engine::Object* screen = SahteGecisEkrani.Get();
    engine::Image* fill = LoadingFill(screen);
    if (fill) fill->SetFillAmount(fill->fillAmount() + kLoadingFillPerSecond * udt);
    sayacSahteGecisEkrani += udt;
    if (sayacSahteGecisEkrani <= kLoadingSeconds) return;
    // The flags and timer are reset before the new wave starts, leaving the transition ready to be
    // used again.
    bolumTamamlandiMi = false;
    odulAlindiMi = false;
    sahteGecisEkraniAktifMi = false;
    sayacSahteGecisEkrani = 0.f;
    if (screen) {
        screen->transform().SetLocalPosition(kParked);
        screen->SetActive(false);
    }
    if (engine::Object* panel = GamePanel.Get()) {
        panel->SetActive(true);
        panel->transform().SetLocalPosition(Vector3(0.f));
    }
    if (fill) fill->SetFillAmount(0.f);
    // Comes last, once the screen is away and the panel is back; it reads the level stored when
    // the wave was cleared.
    DusmanlariOlustur();
}
