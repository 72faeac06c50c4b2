#pragma once
// A gold pile lying in the world: the player who touches it gains its value give or take 10, raised
// by his gold-find talent, hears the pickup sound and sees the amount drift down the HUD; the pile
// is gone. The gold goes to the stats record only; the next save stores it.
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ToplanabilirAltin : public engine::Component {
    ENGINE_COMPONENT(ToplanabilirAltin)
public:
    engine::Ref<engine::Object> tiklamaDenetleyici;
    engine::Template AltinKazandinText;
    engine::Ref<engine::Object> GamePanel;
    int altinDegeri = 50;
    int mobdanDusenAltin = 0;

    // The gold one pickup pays: a uniform draw from `altinDegeri` ± 10, raised by the bonus percent
    // in single precision and rounded to the nearest whole number, halves to even.
    static int Payout(int altinDegeri, float goldFindBonus);
    // A base amount raised by the bonus percent (none for a bonus of 0 or less).
    static int WithBonus(int base, float goldFindBonus);
    // The drifting amount under the HUD panel at (0, 200, 0), gone after 5 s.
    static void ShowAmount(const engine::Template& text, engine::Object* panel, int amount);

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool picked_ = false;
};
