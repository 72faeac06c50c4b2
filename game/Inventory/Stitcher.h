#pragma once
// Dresses an avatar in a skinned clothing object: the clothing's skinned meshes are copied onto a
// new child of the avatar, each bone replaced by the avatar's transform of the same name, so the
// copy follows the avatar's skeleton. Made by its user (the appearance shop); holds nothing
// between calls.
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"

class Stitcher {
public:
    // Every transform of an avatar by name; of two with one name the later in depth-first order wins.
    using TransformCatalog = std::unordered_map<std::string, engine::Transform*>;

    struct DictionaryExtensions {
        // The transform recorded under `key`, or null.
        static engine::Transform* Find(const TransformCatalog& source, const std::string& key);
    };

    // The stitched copy, a new child of `targetAvatar` on the player's layer; null without a
    // source or avatar. The caller destroys the source.
    engine::Object* Stitch(engine::Object* sourceClothing, engine::Object* targetAvatar);

    static TransformCatalog Catalogue(engine::Transform& root);
};
