#pragma once
// Describes a wearable piece of the appearance shop: its kind and index within the kind (which
// choose the bone it hangs on and the weapon glow's placement), its paired pieces (the second
// glove or boot) and the local pose it is worn with. A stitched copy carries one too.
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class EquipmentBilgileri : public engine::Component {
    ENGINE_COMPONENT(EquipmentBilgileri)
public:
    int ItemTuru = -1;    // 0 weapon, 1 chest, 2 pants, 3 boots, 4 belt, 5 shoulders, 6 head, 7 gloves
    int ItemIndexi = -1;  // the template's index within its kind
    std::vector<engine::Template> EsiSablonu;      // the paired pieces of a rigid piece
    std::vector<engine::Ref<engine::Object>> Esi;  // the created pairs; its authored length is the pair count
    int esRootBoneBaslangicIndexi = -1;            // the first pair's index in the kind's pair tables
    int esMiktari = 0;
    engine::Vector3 MeshRendererPosition{0.f};
    engine::Vector3 MeshRendererRotation{0.f};  // Euler degrees
    engine::Vector3 MeshRendererScale{1.f};
};
