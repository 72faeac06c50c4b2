/*
 * Picks the language at the moment of sharing, copies the matching link and sheet texts into the
 * two fields without a language suffix, and hands those to the device; the store button skips the
 * coroutine and opens its page at once.
 */
#include "game/cloud/VornSharingHelper.h"

#include "engine/content/Register.h"
#include "engine/services/Device.h"
#include "engine/store/Stores.h"

ENGINE_REGISTER(VornSharingHelper) {
    t.Field("konu", &VornSharingHelper::konu)
        .Field("baslik", &VornSharingHelper::baslik)
        .Field("paylasimBaglantisiENG", &VornSharingHelper::paylasimBaglantisiENG)
        .Field("paylasimBaglantisiTR", &VornSharingHelper::paylasimBaglantisiTR)
        .Field("paylasimPlatformuBilgiMesajiENG", &VornSharingHelper::paylasimPlatformuBilgiMesajiENG)
        .Field("paylasimPlatformuBilgiMesajiTR", &VornSharingHelper::paylasimPlatformuBilgiMesajiTR)
        .Field("paylasimSecicisiOlsunMu", &VornSharingHelper::paylasimSecicisiOlsunMu)
        .Field("magazaSayfasiAdresi", &VornSharingHelper::magazaSayfasiAdresi)
        .Method("OnShareSimpleText", &VornSharingHelper::OnShareSimpleText)
        .Method("OnOyla", &VornSharingHelper::OnOyla);
}

void VornSharingHelper::OnShareSimpleText() { StartCoroutine(ShareTextInAndroid()); }

void VornSharingHelper::OnOyla() { engine::Device::OpenStorePage(magazaSayfasiAdresi); }

engine::Routine VornSharingHelper::ShareTextInAndroid() {
    // The sheet opens once the frame that pressed the button has been drawn.
    co_await engine::WaitForEndOfFrame();
    // Read anew on each share, so a language changed in between counts from the next press. Only
    // the exact text TURKISH selects the Turkish texts; any other value gives English.
    const bool turkish = engine::PlainStore::GetString("DilSecenegi", "") == "TURKISH";
    paylasimBaglantisi = turkish ? paylasimBaglantisiTR : paylasimBaglantisiENG;
    paylasimPlatformuBilgiMesaji = turkish ? paylasimPlatformuBilgiMesajiTR : paylasimPlatformuBilgiMesajiENG;
    engine::Device::ShareText(konu, baslik, paylasimBaglantisi, paylasimPlatformuBilgiMesaji);
}
