/*
 * Copies the stored gold and level into the OyuncuUI of the object in Oyuncu, at start and
 * whenever Yukle is called; without that object or component nothing is loaded.
 */
#include "game/shell/KayitKontrol.h"

#include "engine/content/Register.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuUI.h"

ENGINE_REGISTER(KayitKontrol) { t.Field("Oyuncu", &KayitKontrol::Oyuncu).Method("Yukle", &KayitKontrol::Yukle); }

void KayitKontrol::Start() { Yukle(); }

void KayitKontrol::Yukle() {
    engine::Object* oyuncu = Oyuncu.Get();
    OyuncuUI* ui = oyuncu ? oyuncu->GetComponent<OyuncuUI>() : nullptr;
    if (!ui) return;
    ui->SkorInt = engine::ProgressStore::GetInt("SkorInt", 300);
    ui->OyuncuLeveli = engine::ProgressStore::GetInt("OyuncuLeveli", 1);
}
