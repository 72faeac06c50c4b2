/*
 * Pays out gold once when the player touches the pickup. The amount is rolled around
 * `altinDegeri`, raised by the talent bonus, added to the player's total and shown as a label on
 * the game panel; then the pickup destroys itself.
 */
#include "game/QuestSystem/ToplanabilirAltin.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/QuestSystem/TiklamaDenetleyici.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/YaziyiAsagiKaydir.h"

ENGINE_REGISTER(ToplanabilirAltin) {
    t.Field("AltinKazandinText", &ToplanabilirAltin::AltinKazandinText)
        .Field("altinDegeri", &ToplanabilirAltin::altinDegeri);
}

int ToplanabilirAltin::Payout(int value, float bonus) {
    return WithBonus(engine::Random::Range(value - 10, value + 11), bonus);
}

int ToplanabilirAltin::WithBonus(int base, float bonus) {
    // Written as a negation so that a NaN bonus also returns the base unchanged, like zero and
    // negative ones.
    if (!(bonus > 0.f)) return base;
    const float raised = (1.f + bonus / 100.f) * static_cast<float>(base);
    // Rounds to nearest, with halves going to the even number in the default rounding mode: base
    // 50 with a bonus of 25 gives 62.5 and pays 62, while base 54 gives 67.5 and pays 68.
    return static_cast<int>(std::nearbyint(raised));
}

void ToplanabilirAltin::ShowAmount(const engine::Template& text, engine::Object* panel, int amount) {
    if (!text.valid() || !panel) return;
    engine::Object* label = engine::Instantiate(text, &panel->transform());
    if (!label) return;
    // The amount is in place before the text composes itself on its first frame.
    if (auto* drift = label->GetComponent<YaziyiAsagiKaydir>()) drift->altinMiktari = amount;
    label->transform().SetLocalScale(engine::Vector3(1.f));
    label->transform().SetLocalPosition({0.f, 200.f, 0.f});
    // The label hangs under the panel and has its own 5 second lifetime, so it stays after the
    // pickup is gone.
    engine::Destroy(label, 5.f);
}

void ToplanabilirAltin::Update() {
    // Looked up again on each frame until found, so the holder and the panel may appear later than
    // the pickup.
    if (!tiklamaDenetleyici) tiklamaDenetleyici = engine::Runtime::Get().FindWithTag("TiklamaDenetleyici");
    if (!GamePanel) GamePanel = engine::Runtime::Get().FindWithTag("GamePanel");
}

void ToplanabilirAltin::OnTriggerEnter(engine::Collider& other) {
    if (picked_ || other.gameObject()->tag != "Player") return;
    // Set before anything is paid, so a further trigger contact cannot pay again.
    picked_ = true;
    TalentManager* talents = TalentManager::Instance.Get();
    // Without a talent manager the bonus counts as 0 and the plain roll is paid.
    mobdanDusenAltin = Payout(altinDegeri, talents ? talents->currentGoldFindBonus : 0.f);
    TiklamaDenetleyici::Play(tiklamaDenetleyici.Get(), 0);
    GameManager* hub = GameManager::Instance.Get();
    if (OyuncuUI* stats = hub ? hub->oyuncuUI.Get() : nullptr) stats->SkorInt += mobdanDusenAltin;
    ShowAmount(AltinKazandinText, GamePanel.Get(), mobdanDusenAltin);
    engine::Destroy(gameObject());
}
