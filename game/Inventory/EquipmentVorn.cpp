/*
 * Binds the fields of a shop entry to the names that content uses; the entry is plain data without
 * methods of its own.
 */
#include "game/Inventory/EquipmentVorn.h"

#include "engine/content/Register.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(EquipmentVorn) {
    t.Field("satinAlinmisMi", &EquipmentVorn::satinAlinmisMi)
        .Field("keyStore", &EquipmentVorn::keyStore)
        .Field("fiyat", &EquipmentVorn::fiyat)
        .Field("SatinAlKusanText", &EquipmentVorn::SatinAlKusanText)
        .Field("itemTuru", &EquipmentVorn::itemTuru)
        .Field("itemIndexi", &EquipmentVorn::itemIndexi);
}
