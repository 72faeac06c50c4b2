#pragma once
// The worn model of an item: the root of the template an item definition names as `equipment`.
// A skinned piece (armour) replaces the body part of its slot; a rigid piece (`isMeshRenderer`:
// weapon, shield, shoulders) is attached to a point of the skeleton. The body parts the
// character starts with carry one too, naming their default definition.
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "game/Inventory/ItemInfo.h"

// What every equipment object knows: the definition it belongs to.
class Item : public engine::Component {
public:
    ItemInfoPtr itemInfo;
};

class Equipment : public Item {
    ENGINE_COMPONENT(Equipment)
public:
    bool isMeshRenderer = false;
    // For a shoulder item, the left and right pieces.
    std::vector<engine::Template> shoulderObjects{2};

    // What a template's root `Equipment` is authored with, read without creating the template.
    struct Authored {
        bool isMeshRenderer = false;
        std::vector<engine::Template> shoulderObjects{2};
    };
    // False when the template (or the one it is built from) carries no `Equipment`.
    static bool FromTemplate(const engine::Template& t, Authored& out);

    // Puts this piece and all it holds on the player's layer.
    void Start() override;
};
