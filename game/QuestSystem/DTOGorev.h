#pragma once
// One quest row as the rest of the game sees it, with its localized texts. A new record is the
// blank row: every number 0 and every text empty.
#include <string>

struct DTOGorev {
    int GorevID = 0;
    int ZincirID = 0;
    int ZincirSiraID = 0;
    int ZincirAltSiraID = 0;
    std::string GorevTipi;
    std::string GorevAdi;
    std::string GorevVerenAciklama;
    std::string GorevKisaAciklama;
    std::string GorevTamamlandiMesaj;
    std::string GorevParametresi1;
    std::string GorevParametresi2;
    std::string GorevGunlukAciklama;
    std::string GorevDurum;
    std::string GorevVerenNPC;
};
