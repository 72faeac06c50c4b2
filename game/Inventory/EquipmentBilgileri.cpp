/*
 * Registers the fields of a wearable shop piece under the names its content is authored with;
 * EquipmentKontrol reads them when it puts a piece on, to pick the bone, the pose and the paired
 * pieces.
 */
#include "game/Inventory/EquipmentBilgileri.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(EquipmentBilgileri) {
    t.Field("ItemTuru", &EquipmentBilgileri::ItemTuru)
        .Field("ItemIndexi", &EquipmentBilgileri::ItemIndexi)
        .Field("EsiSablonu", &EquipmentBilgileri::EsiSablonu)
        .Field("Esi", &EquipmentBilgileri::Esi)
        .Field("esRootBoneBaslangicIndexi", &EquipmentBilgileri::esRootBoneBaslangicIndexi)
        .Field("esMiktari", &EquipmentBilgileri::esMiktari)
        .Field("MeshRendererPosition", &EquipmentBilgileri::MeshRendererPosition)
        .Field("MeshRendererRotation", &EquipmentBilgileri::MeshRendererRotation)
        .Field("MeshRendererScale", &EquipmentBilgileri::MeshRendererScale);
}
