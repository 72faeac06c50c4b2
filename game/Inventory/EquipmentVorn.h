#pragma once
// One entry of the appearance shop: a look of one kind, bought once for gold and then selectable.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

class EquipmentVorn : public engine::Component {
    ENGINE_COMPONENT(EquipmentVorn)
public:
    bool satinAlinmisMi = false;
    std::string keyStore;  // the progress-store key of the bought flag
    int fiyat = 2500;
    engine::Ref<engine::Text> SatinAlKusanText;
    int itemTuru = -1;
    int itemIndexi = -1;
};
