/*
 * Describes the root component of a worn model and reads its authored values straight from
 * template JSON. FromTemplate follows a template to the ones it is built from and takes the values
 * of the first that carries the component; Start acts later, on a created object.
 */
#include "game/Inventory/Equipment.h"

#include "engine/content/Register.h"
#include "game/Inventory/SkinnedMeshChanger.h"

ENGINE_REGISTER(Equipment) {
    // itemInfo is declared in the base class, so its member pointer is cast to one of Equipment.
    t.Field("itemInfo", static_cast<ItemInfoPtr Equipment::*>(&Equipment::itemInfo))
        .Field("isMeshRenderer", &Equipment::isMeshRenderer)
        .Field("shoulderObjects", &Equipment::shoulderObjects);
}

bool Equipment::FromTemplate(const engine::Template& t, Authored& out) {
    std::string path = t.path;
    // A template built from another one inherits its components: walk down until one is found.
    for (int depth = 0; depth < 8 && !path.empty(); ++depth) {
        std::string error;
        const engine::Json* desc = engine::Content::TemplateJson(path, error);
        if (!desc) return false;
        if (auto c = desc->find("components"); c != desc->end() && c->contains("Equipment")) {
            const engine::Json& e = (*c)["Equipment"];
            out.isMeshRenderer = e.value("isMeshRenderer", false);
            // Two empty pieces stand in when no array is authored; an authored array replaces them
            // at its own length, and an entry that is not a string keeps its place as an empty
            // template.
            out.shoulderObjects.assign(2, engine::Template{});
            if (auto s = e.find("shoulderObjects"); s != e.end() && s->is_array()) {
                out.shoulderObjects.clear();
                for (const auto& piece : *s) {
                    std::string p = piece.is_string() ? piece.get<std::string>() : std::string();
                    if (!p.empty() && p[0] == '@') p.erase(0, 1);
                    out.shoulderObjects.push_back(engine::Template{p});
                }
            }
            return true;
        }
        // A template with no base gives an empty path, which ends the walk with false and leaves
        // `out` untouched.
        path = desc->value("template", std::string());
    }
    return false;
}

void Equipment::Start() { SkinnedMeshChanger::SetLayerRecursively(gameObject(), SkinnedMeshChanger::PlayerLayer()); }
