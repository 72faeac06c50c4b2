#pragma once
// The bone names of an armour template's skinned mesh, in the mesh's bone order. Putting the
// armour on binds each name to the character's bone of that name; the mesh's own bone references
// are not trusted, since they point into the template.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class BoneNameCollector : public engine::Component {
    ENGINE_COMPONENT(BoneNameCollector)
public:
    std::vector<std::string> boneNames;
};
