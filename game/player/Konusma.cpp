/*
 * Plays the voice clips through one audio source and decides which request gets it. Start finds
 * the action controller, the stats and the animator on the player object. Update polls them for
 * death and for jump requests, while the attack, hurt and ability barks come in through their own
 * methods. An ability line closes its bool lock when it starts, and a coroutine opens the lock
 * again after the clip's length.
 */
#include "game/player/Konusma.h"

#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(Konusma) {
    t.Field("OzelYetenekSesleri", &Konusma::OzelYetenekSesleri)
        .Field("TemelSaldiriSesleri", &Konusma::TemelSaldiriSesleri)
        .Field("DayakYemeSesleri", &Konusma::DayakYemeSesleri)
        .Field("OlmeSesi", &Konusma::OlmeSesi)
        .Field("ziplamaSesi", &Konusma::ziplamaSesi)
        .Field("ziplamaSesi2", &Konusma::ziplamaSesi2)
        .Field("yereDusmeSesi", &Konusma::yereDusmeSesi)
        .Method("KonusZiplama", &Konusma::KonusZiplama)
        .Method("OynatSaldiriSesi", &Konusma::OynatSaldiriSesi)
        .Method("OynatHasarSesi", &Konusma::OynatHasarSesi)
        .Method("KonusIkinciZiplama", &Konusma::KonusIkinciZiplama)
        .Method("KonusOlme", &Konusma::KonusOlme)
        .Method("KonusSilahEnchant", &Konusma::KonusSilahEnchant)
        .Method("KonusZirhKuresi", &Konusma::KonusZirhKuresi)
        .Method("Konus3luYildirim", &Konusma::Konus3luYildirim)
        .Method("KonusFireSpikesFissure", &Konusma::KonusFireSpikesFissure)
        .Method("KonusMeteor", &Konusma::KonusMeteor)
        .Method("KonusHeal", &Konusma::KonusHeal)
        .Method("KonusBuzOku", &Konusma::KonusBuzOku)
        .Method("KonusFirePhoenix", &Konusma::KonusFirePhoenix)
        .Method("KonusBuyuluKanat", &Konusma::KonusBuyuluKanat);
}

// Hashed with the layer name in front, because Update compares it with `fullPathHash`.
int Konusma::deathState = engine::Animator::StringToHash("Base Layer.DEATH");

namespace {
// The jump-bark requests of the action controller; a controller without them raises none.
template <class C>
bool* JumpRequest(C& c) {
    // The test depends on the template parameter, so a controller type without this member still
    // compiles and takes the null branch.
    if constexpr (requires { c.ziplamaSesiCiksinMi; }) return &c.ziplamaSesiCiksinMi;
    else return nullptr;
}
template <class C>
bool* SecondJumpRequest(C& c) {
    if constexpr (requires { c.ikinciZiplamaSesiCiksinMi; }) return &c.ikinciZiplamaSesiCiksinMi;
    else return nullptr;
}
}  // namespace

void Konusma::Awake() { audioSource = GetComponent<engine::AudioSource>(); }

void Konusma::Start() {
    GameManager* gm = GameManager::Instance.Get();
    // Without a game manager, or before it knows its player, the component's own object serves as
    // the player.
    engine::Object* player = gm && gm->oyuncu ? gm->oyuncu.Get() : gameObject();
    oyuncuMekanikleriUI = player->GetComponent<OyuncuMekanikleriUI>();
    oyuncuUI = player->GetComponent<OyuncuUI>();
    animatorOyuncu = player->GetComponent<engine::Animator>();
    if (!animatorOyuncu) animatorOyuncu = player->GetComponentInChildren<engine::Animator>(true);
}

void Konusma::Update() {
    if (engine::Animator* a = animatorOyuncu.Get()) {
        // Read before the death check below, which needs this frame's state; without an animator
        // the last state stays.
        currentBaseState = a->GetCurrentAnimatorStateInfo(0);
        currentBaseTransition = a->GetAnimatorTransitionInfo(0);
    }
    engine::AudioSource* src = audioSource.Get();
    OyuncuUI* stats = oyuncuUI.Get();
    // This branch returns before the timer at the end of Update, so `olmeKlibiSecildiMi` stays set
    // while he is dead and the cry is chosen only once.
    if (stats && stats->olduMu) {
        if (currentBaseState.fullPathHash == deathState && engine::Time::timeScale != 0.f && src &&
            src->clip != OlmeSesi)
            KonusOlme();
        if (src && src->clip) {
            const bool cryPlaying = src->clip == OlmeSesi && src->isPlaying();
            // Anything but the running cry is silenced, a cry that has finished included.
            if (!cryPlaying) {
                src->Stop();
                src->clip = nullptr;
            }
        }
        return;
    }
    if (OyuncuMekanikleriUI* m = oyuncuMekanikleriUI.Get()) {
        if (bool* jump = JumpRequest(*m); jump && *jump) {
            // The request is cleared even while time stands still, so a jump asked for in a pause
            // is dropped instead of sounding on resume.
            if (engine::Time::timeScale != 0.f) KonusZiplama();
            *jump = false;
        }
        if (bool* jump2 = SecondJumpRequest(*m); jump2 && *jump2) {
            if (engine::Time::timeScale != 0.f) KonusIkinciZiplama();
            *jump2 = false;
        }
    }
    // Reached only when he is not dead: after more than 0.6 s of game time the death clip may be
    // chosen again.
    if (olmeKlibiSecildiMi) {
        sayacDayakYeme += engine::Time::deltaTime;
        if (sayacDayakYeme > 0.6f) {
            sayacDayakYeme = 0.f;
            olmeKlibiSecildiMi = false;
        }
    }
}

void Konusma::KonusZiplama() {
    engine::AudioSource* src = audioSource.Get();
    // The first jump gives way to whatever is already sounding.
    if (!src || src->isPlaying()) return;
    src->clip = ziplamaSesi;
    src->Play();
}

void Konusma::KonusIkinciZiplama() {
    engine::AudioSource* src = audioSource.Get();
    // The second jump may cut in on the first jump's bark, but on no other.
    if (!src || (src->isPlaying() && src->clip != ziplamaSesi)) return;
    src->clip = ziplamaSesi2;
    src->Play();
}

void Konusma::KonusOlme() {
    engine::AudioSource* src = audioSource.Get();
    if (!src) return;
    if (!olmeKlibiSecildiMi) {
        src->clip = OlmeSesi;
        olmeKlibiSecildiMi = true;
    }
    if (!src->isPlaying()) src->Play();
}

void Konusma::OynatSaldiriSesi() {
    engine::AudioSource* src = audioSource.Get();
    if (!src || TemelSaldiriSesleri.empty()) return;
    src->pitch = engine::Random::Range(0.9f, 1.1f);
    src->clip = nullptr;
    // Needs an integer `Range` that leaves out its upper bound, since `size()` is one past the
    // last clip.
    src->clip = TemelSaldiriSesleri[engine::Random::Range(0, static_cast<int>(TemelSaldiriSesleri.size()))];
    if (!src->isPlaying()) src->Play();
}

void Konusma::OynatHasarSesi() {
    engine::AudioSource* src = audioSource.Get();
    if (!src || DayakYemeSesleri.empty()) return;
    src->clip = nullptr;
    src->clip = DayakYemeSesleri[engine::Random::Range(0, static_cast<int>(DayakYemeSesleri.size()))];
    src->pitch = engine::Random::Range(0.95f, 1.05f);
    if (!src->isPlaying()) src->Play();
}

// An index outside the list gives null, which the callers take as silence: with three clips, 2
// finds one and 3 does not.
engine::AudioClipPtr Konusma::Line(int index) const {
    return index >= 0 && index < static_cast<int>(OzelYetenekSesleri.size()) ? OzelYetenekSesleri[index] : nullptr;
}

// Starts an ability's line over any other bark, but not over itself or while its lock is closed. A
// 2 s clip keeps `flag` false for 2 s. The flag must be a member, because the routine writes
// through its address after this call has returned.
void Konusma::KonusYetenek(int index, bool& flag) {
    engine::AudioSource* src = audioSource.Get();
    engine::AudioClipPtr line = Line(index);
    if (!src || !line) return;
    if (src->isPlaying() && src->clip == line) return;
    if (!flag) return;
    src->clip = line;
    src->Play();
    flag = false;
    StartCoroutine(KilitAc(&flag, line->length));
}

engine::Routine Konusma::KilitAc(bool* flag, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    *flag = true;  // the flag is a member of this component, which the routine cannot outlive
}

void Konusma::KonusSilahEnchant() {
    // The second test covers the half second before the line starts, when the lock is still open:
    // repeated calls in that time give one line.
    if (!konusabilirSilahEnchant || silahKonusmaGeciktiriliyorMu) return;
    StartCoroutine(SilahKonusmaGecikmeli());
}

engine::Routine Konusma::SilahKonusmaGecikmeli() {
    silahKonusmaGeciktiriliyorMu = true;
    co_await engine::WaitForSeconds(0.5f);
    silahKonusmaGeciktiriliyorMu = false;
    // Source and clip are looked up after the wait, so they are the ones valid now. If either is
    // missing the lock stays open and a later call can try again.
    engine::AudioSource* src = audioSource.Get();
    engine::AudioClipPtr line = Line(0);
    if (!src || !line) co_return;
    src->clip = line;
    src->Play();
    konusabilirSilahEnchant = false;
    StartCoroutine(KilitAc(&konusabilirSilahEnchant, line->length));
}

// The numbers are positions in `OzelYetenekSesleri`, so the order of that list must match them.
// Position 0 belongs to the weapon line above, and no method here uses 1.
void Konusma::KonusZirhKuresi() { KonusYetenek(2, konusabilirZirhKuresi); }
void Konusma::Konus3luYildirim() { KonusYetenek(3, konusabilir3luYildirim); }
void Konusma::KonusFireSpikesFissure() { KonusYetenek(4, konusabilirFireSpikesFissure); }
void Konusma::KonusMeteor() { KonusYetenek(5, konusabilirMeteor); }
void Konusma::KonusHeal() { KonusYetenek(6, konusabilirHeal); }
void Konusma::KonusBuzOku() { KonusYetenek(7, konusabilirBuzOku); }
void Konusma::KonusFirePhoenix() { KonusYetenek(8, konusabilirFirePhoenix); }
void Konusma::KonusBuyuluKanat() { KonusYetenek(9, konusabilirBuyuluKanat); }
