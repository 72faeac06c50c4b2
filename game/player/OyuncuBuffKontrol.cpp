/*
 * Turns the healing effect's flag into a gain of health and a charge of mana. `healBasabilirMi` is
 * the latch between them: a heal closes it and a coroutine opens it again. The amounts come from
 * the spell book, which `Book` finds through the game manager or else through the book's own
 * instance.
 */
#include "game/player/OyuncuBuffKontrol.h"

#include "engine/content/Register.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/spells/SkillBuyuEfektiKontrol.h"
#include "game/spells/SkillHasarVer.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

ENGINE_REGISTER(OyuncuBuffKontrol) {
    t.Field("healBasabilirMi", &OyuncuBuffKontrol::healBasabilirMi)
        .Field("skillSecmeEkraniKontrol", &OyuncuBuffKontrol::skillSecmeEkraniKontrol);
}

namespace {
constexpr int kHealing = 0;  // the spell's index in the book
}

void OyuncuBuffKontrol::Start() {
    oyuncuUI = engine::Ref<OyuncuUI>(GetComponent<OyuncuUI>());
    Book();
}

SkillSecmeEkraniKontrol* OyuncuBuffKontrol::Book() {
    if (!skillSecmeEkraniKontrol)
        if (GameManager* hub = GameManager::Instance.Get()) skillSecmeEkraniKontrol = hub->skillSecmeEkraniKontrol;
    if (!skillSecmeEkraniKontrol) skillSecmeEkraniKontrol = SkillSecmeEkraniKontrol::Instance;
    return skillSecmeEkraniKontrol.Get();
}

void OyuncuBuffKontrol::Update() {
    OyuncuUI* stats = GetComponent<OyuncuUI>();
    if (!stats || stats->olduMu) return;
    // Looked for until it is found, so the effect component may be added after this one starts.
    if (!effects_) effects_ = GetComponent<SkillBuyuEfektiKontrol>();
    const bool healUp = effects_ && effects_->efektOzelSaldiri_1_OlustuMu;
    if (healUp && healBasabilirMi) {
        SkillSecmeEkraniKontrol* book = Book();
        const float amount = SkillHasarVer::GetScaledMagicDamage(book ? book->Power(kHealing) : 0.f);
        // Not capped here: the regeneration's own step brings health back to its maximum.
        stats->OyuncuCani += amount;
        stats->OyuncuManasi -= book ? book->ManaCost(kHealing) : 0.f;
        if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
            feedback->OnHeal(amount, transform().position() + engine::Vec3::up * 2.f);
        healBasabilirMi = false;
    }
    // Past this line the latch is closed, by the heal just above or by an earlier one, so the
    // re-arm begins in the frame of the heal itself. An effect still up when the latch opens would
    // heal again.
    if (!healUp && healBasabilirMi) return;
    if (!_tekrarEtmesiniEngelleHealCalisiyorMu) StartCoroutine(TekrarEtmesiniEngelleHeal(2.f));
}

engine::Routine OyuncuBuffKontrol::TekrarEtmesiniEngelleHeal(float Zaman) {
    // Set before the wait, so that the next Update sees it and starts no second routine.
    _tekrarEtmesiniEngelleHealCalisiyorMu = true;
    co_await engine::WaitForSeconds(Zaman);
    healBasabilirMi = true;
    _tekrarEtmesiniEngelleHealCalisiyorMu = false;
}
