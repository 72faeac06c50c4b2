#pragma once
// The share and store buttons: the system share sheet with an invitation to the game, in Turkish
// or English by the chosen language, and the game's store page. The texts and the address are
// authored with the scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class VornSharingHelper : public engine::Component {
    ENGINE_COMPONENT(VornSharingHelper)
public:
    std::string konu = "Ashgrove";
    std::string baslik = "Ashgrove";
    std::string paylasimBaglantisiENG =
        "Join me in Ashgrove, an action RPG of quests, spells and dungeons: "
        "https://play.google.com/store/apps/details?id=com.ashgrove.game";
    std::string paylasimBaglantisiTR =
        "Görevler, büyüler ve zindanlarla dolu aksiyon RPG Ashgrove'da bana katıl: "
        "https://play.google.com/store/apps/details?id=com.ashgrove.game";
    std::string paylasimBaglantisi = paylasimBaglantisiENG;
    std::string paylasimPlatformuBilgiMesajiENG = "Share Via";
    std::string paylasimPlatformuBilgiMesajiTR = "Paylaşım Platformu";
    std::string paylasimPlatformuBilgiMesaji = "Share Via";
    bool paylasimSecicisiOlsunMu = false;
    // The page the store button opens.
    std::string magazaSayfasiAdresi = "https://play.google.com/store/apps/details?id=com.ashgrove.game";

    void OnShareSimpleText();
    void OnOyla();

private:
    engine::Routine ShareTextInAndroid();
};
